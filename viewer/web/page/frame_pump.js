// Keeps a connection's frames coming as PollPolicy says: frame requests on
// the browser's animation frames (so a hidden tab asks for nothing), a timer
// for the long waits of a still screen, input at once with a frame request
// right behind it, and nothing scheduled while the in-flight limit holds the
// next request back: a reply plans again.

import { FULL_RATE, PollPolicy } from "./poll_policy.js";

const FRAME_MS = 1000 / FULL_RATE;

// The browser's clock, timers and animation frames.
const BROWSER_CLOCK = {
  now: () => performance.now(),
  setTimer: (run, ms) => setTimeout(run, ms),
  clearTimer: (id) => clearTimeout(id),
  nextFrame: (run) => requestAnimationFrame(run),
  cancelFrame: (id) => cancelAnimationFrame(id),
};

export class FramePump {
  // `feed`: a FrameFeed. `onReply(result)` gets each frame reply in order,
  // as FrameFeed.request's `use` does; `onError(error)` is called once when
  // the conversation fails, and the pump stops. `clock` stands in for the
  // browser's (BROWSER_CLOCK's members).
  constructor(feed, { onReply, onError, clock = BROWSER_CLOCK }) {
    this.feed = feed;
    this.onReply = onReply;
    this.onError = onError;
    this.clock = clock;
    this.policy = new PollPolicy();
    this.outstanding = 0;
    this.timer = null;
    this.frame = null;
    this.stopped = false;
  }

  start() {
    this.#plan();
  }

  // Input events go to the device at once, and a frame request follows for
  // their echo. Resolves once the device has answered them all.
  send(events) {
    if (this.stopped || events.length === 0) return Promise.resolve();
    const answers = events.map((event) => this.feed.sendInput(event));
    for (const answer of answers) answer.catch((error) => this.#fail(error));
    this.policy.inputSent(this.clock.now());
    this.#plan();
    return Promise.all(answers);
  }

  // Milliseconds, or null before any reply.
  roundTrip() {
    return this.policy.roundTrip();
  }

  stop() {
    this.stopped = true;
    this.#cancelTimer();
    if (this.frame !== null) this.clock.cancelFrame(this.frame);
    this.frame = null;
  }

  #plan() {
    if (this.stopped) return;
    const now = this.clock.now();
    if (this.policy.echoOwed && this.policy.nextRequestAt(now, this.outstanding) !== null) this.#request(now);
    // A coming animation frame plans again.
    if (this.frame !== null) return;
    this.#cancelTimer();
    const at = this.policy.nextRequestAt(now, this.outstanding);
    if (at === null) return;
    // A long wait (a still screen) is a timer that asks itself: an animation
    // frame asked for makes the browser draw a frame, which a still page
    // need not. A short one takes the display's frames. A browser drops the
    // fraction of a timer's delay, so the delay is rounded up: a timer that
    // came early would leave the last stretch to an animation frame.
    if (at - now > 2 * FRAME_MS) {
      this.timer = this.clock.setTimer(() => {
        this.timer = null;
        this.#tick(this.clock.now());
      }, Math.ceil(at - now));
      return;
    }
    this.frame = this.clock.nextFrame((time) => {
      this.frame = null;
      this.#tick(time);
    });
  }

  #tick(time) {
    if (this.stopped) return;
    const at = this.policy.nextRequestAt(time, this.outstanding);
    if (at !== null && at <= time) this.#request(time);
    this.#plan();
  }

  #request(now) {
    this.outstanding += 1;
    this.policy.requested(now);
    const sentAt = this.clock.now();
    this.feed.request((result) => {
      if (this.stopped) return;
      this.outstanding -= 1;
      const repliedAt = this.clock.now();
      this.policy.replied(repliedAt, repliedAt - sentAt, result.picture !== null);
      this.onReply(result);
      this.#plan();
    }).catch((error) => this.#fail(error));
  }

  #cancelTimer() {
    if (this.timer === null) return;
    this.clock.clearTimer(this.timer);
    this.timer = null;
  }

  #fail(error) {
    if (this.stopped) return;
    this.stop();
    this.onError(error);
  }
}
