// When the page may ask for the next frame, from clock readings (milliseconds)
// its caller passes in: the display's rate while the screen is lively, a
// slow rate once it has been still a while, and as many requests in flight as
// the round trip needs to keep that rate.

export const FULL_RATE = 60;
export const STILL_RATE = 5;
// The screen stays lively this long after a change shown or input sent.
export const LIVELY_MS = 2000;
export const MAX_IN_FLIGHT = 8;
// The round trip is the quickest of this many recent replies: a reply queued
// behind others took longer than the link does.
export const ROUND_TRIP_SAMPLES = 16;
// Animation frames come a display frame apart give or take the clock's
// coarseness; a frame this much early for the next request still takes it.
export const TICK_SLACK_MS = 1;

export class PollPolicy {
  constructor() {
    this.livelyUntil = -Infinity;
    this.lastRequest = -Infinity;
    this.roundTrips = [];
    // A frame request is owed to input sent, regardless of the pacing.
    this.echoOwed = false;
  }

  // Input went to the device: the user waits for its echo.
  inputSent(now) {
    this.livelyUntil = now + LIVELY_MS;
    this.echoOwed = true;
  }

  // A frame request went out.
  requested(now) {
    this.lastRequest = now;
    this.echoOwed = false;
  }

  // A frame reply came `roundTripMs` after its request; `changed` when it
  // changed the picture.
  replied(now, roundTripMs, changed) {
    this.roundTrips.push(roundTripMs);
    if (this.roundTrips.length > ROUND_TRIP_SAMPLES) this.roundTrips.shift();
    if (changed) this.livelyUntil = now + LIVELY_MS;
  }

  // Milliseconds, or null before any reply.
  roundTrip() {
    return this.roundTrips.length === 0 ? null : Math.min(...this.roundTrips);
  }

  // Frame requests a second.
  rate(now) {
    return now < this.livelyUntil ? FULL_RATE : STILL_RATE;
  }

  inFlightLimit(now) {
    const needed = Math.ceil(((this.roundTrip() ?? 0) * this.rate(now)) / 1000);
    return Math.min(Math.max(needed, 1), MAX_IN_FLIGHT);
  }

  // When the next frame request may go, with `outstanding` frame requests
  // unanswered: a time (`now` or earlier when it may go at once), or null
  // while the in-flight limit holds it back until a reply.
  nextRequestAt(now, outstanding) {
    if (outstanding >= this.inFlightLimit(now)) return null;
    if (this.echoOwed) return now;
    return this.lastRequest + 1000 / this.rate(now) - TICK_SLACK_MS;
  }
}
