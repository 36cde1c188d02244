// When the page asks for frames, from clock readings the test chooses.
import assert from "node:assert/strict";
import { test } from "node:test";

import { FULL_RATE, LIVELY_MS, MAX_IN_FLIGHT, PollPolicy, ROUND_TRIP_SAMPLES, STILL_RATE, TICK_SLACK_MS }
  from "../../../viewer/web/page/poll_policy.js";

// A policy that has seen `events`: [method, ...arguments], in order.
function policyAfter(events) {
  const policy = new PollPolicy();
  for (const [method, ...args] of events) policy[method](...args);
  return policy;
}

const changedAt = (now, roundTrip = 10) => ["replied", now, roundTrip, true];
const unchangedAt = (now, roundTrip = 10) => ["replied", now, roundTrip, false];

test("lively while a change was shown or input sent in the last two seconds, else still", () => {
  const cases = [
    ["nothing yet", [], 0, STILL_RATE],
    ["a change just shown", [changedAt(1000)], 1000, FULL_RATE],
    ["a change almost two seconds ago", [changedAt(1000)], 1000 + LIVELY_MS - 1, FULL_RATE],
    ["a change two seconds ago", [changedAt(1000)], 1000 + LIVELY_MS, STILL_RATE],
    ["replies that changed nothing", [unchangedAt(1000), unchangedAt(1100)], 1200, STILL_RATE],
    ["unchanged replies after a change", [changedAt(1000), unchangedAt(2000), unchangedAt(2900)], 3000, STILL_RATE],
    ["input after a long stillness", [changedAt(0), ["inputSent", 60000]], 60000, FULL_RATE],
    ["input almost two seconds ago", [["inputSent", 500]], 500 + LIVELY_MS - 1, FULL_RATE],
    ["the last of several changes counts", [changedAt(0), changedAt(1500)], 1500 + LIVELY_MS - 1, FULL_RATE],
  ];
  for (const [what, events, now, rate] of cases) assert.equal(policyAfter(events).rate(now), rate, what);
});

test("a request goes 1/R after the one before, and at once for input's echo", () => {
  const still = [changedAt(0), ["requested", 5000]];
  const cases = [
    ["the first request", [], 0, 0, -Infinity],
    ["still", still, 5000, 0, 5000 + 1000 / STILL_RATE - TICK_SLACK_MS],
    ["lively", [changedAt(4990), ["requested", 5000]], 5000, 0, 5000 + 1000 / FULL_RATE - TICK_SLACK_MS],
    ["the first change returns to full rate at once", [...still, changedAt(5010)], 5010, 0,
     5000 + 1000 / FULL_RATE - TICK_SLACK_MS],
    ["input's echo goes at once", [...still, ["inputSent", 5001]], 5001, 0, 5001],
    ["an echo, once sent, is not owed again", [...still, ["inputSent", 5001], ["requested", 5001]], 5001, 0,
     5001 + 1000 / FULL_RATE - TICK_SLACK_MS],
    ["no echo past the in-flight limit", [...still, ["inputSent", 5001]], 5001, 1, null],
    ["a request in flight holds the next back", [changedAt(4990, 5), ["requested", 5000]], 5000, 1, null],
  ];
  for (const [what, events, now, outstanding, at] of cases) {
    assert.equal(policyAfter(events).nextRequestAt(now, outstanding), at, what);
  }
  // A display frame a little early to the clock still takes the request.
  const policy = policyAfter([changedAt(0), ["requested", 1000]]);
  assert.ok(policy.nextRequestAt(1000, 0) <= 1000 + 1000 / FULL_RATE - 0.5);
  assert.ok(policy.nextRequestAt(1000, 0) > 1000 + 1000 / 75, "never faster than a 75 Hz display");
});

test("in flight: the round trip times the rate, at least 1 and at most 8", () => {
  const cases = [
    // [what, round trip (ms), lively, limit]
    ["no round trip yet", null, true, 1],
    ["loopback", 1, true, 1],
    ["100 ms lively", 100, true, 6],
    ["90 ms lively: rounded up", 90, true, 6],
    ["100 ms still", 100, false, 1],
    ["250 ms still", 250, false, 2],
    ["500 ms lively: capped", 500, true, MAX_IN_FLIGHT],
    ["a long stall", 30000, false, MAX_IN_FLIGHT],
  ];
  for (const [what, roundTrip, lively, limit] of cases) {
    const events = roundTrip === null ? [] : [["replied", 0, roundTrip, lively]];
    const policy = policyAfter(events);
    assert.equal(policy.inFlightLimit(1), limit, what);
    assert.equal(policy.nextRequestAt(1, limit - 1) === null, false, `${what}: below the limit`);
    assert.equal(policy.nextRequestAt(1, limit), null, `${what}: at the limit`);
  }
});

test("the round trip is the quickest of the last 16 replies", () => {
  const policy = new PollPolicy();
  assert.equal(policy.roundTrip(), null);
  // Replies queued behind others take longer than the link.
  for (const roundTrip of [80, 40, 120, 95]) policy.replied(0, roundTrip, false);
  assert.equal(policy.roundTrip(), 40);
  for (let i = 0; i < ROUND_TRIP_SAMPLES - 4; ++i) policy.replied(0, 300, false);
  assert.equal(policy.roundTrip(), 40, "the last 16");
  policy.replied(0, 300, false);
  assert.equal(policy.roundTrip(), 40, "the oldest, 80, has gone");
  policy.replied(0, 300, false);
  assert.equal(policy.roundTrip(), 95, "the link slowed: the old quickest has gone");
  policy.replied(0, 300, false);
  policy.replied(0, 300, false);
  assert.equal(policy.roundTrip(), 300);
});
