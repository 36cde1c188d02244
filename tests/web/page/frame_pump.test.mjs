// The page's frames over a link of a given round trip, on a fake clock and a
// fake 60 Hz display: how many requests go and when, counted, never timed.
import assert from "node:assert/strict";
import { test } from "node:test";

import { DeviceClient } from "../../../viewer/web/page/device_client.js";
import { FrameFeed } from "../../../viewer/web/page/frame_feed.js";
import { FramePump } from "../../../viewer/web/page/frame_pump.js";
import { FULL_RATE, LIVELY_MS, STILL_RATE } from "../../../viewer/web/page/poll_policy.js";
import { StatusLine } from "../../../viewer/web/page/status_line.js";
import { readBytes, sequences } from "./device_frames.mjs";
import { FakeDevice, le32 } from "./fake_device.mjs";

const DISPLAY_HZ = 60;
const frames = sequences.find((sequence) => sequence.name === "bits16_out0_compressed").steps;
const WHOLE = readBytes(`${frames[0].stem}.reply`);
const DIFFERENCE = readBytes(`${frames[1].stem}.reply`);
const UNCHANGED = le32(0);

// Timers, animation frames at the display's rate and a device whose replies
// arrive `roundTrip` ms after their requests, all on one fake clock, run in
// the order of their times.
class Bench {
  constructor({ roundTrip }) {
    this.time = 0;
    this.timers = new Map();
    this.frames = new Map();
    this.ids = 0;
    this.ticks = 0;
    this.framesRun = 0;
    this.timersRun = 0;
    // The screen the device shows changes while `lively`.
    this.lively = false;
    this.device = new FakeDevice(({ request }) => {
      if (request.newReference) return WHOLE;
      return this.lively ? DIFFERENCE : UNCHANGED;
    });
    // When each request reached the device, and when its reply arrives.
    this.arrivals = [];
    this.due = [];
    this.inFlight = 0;
    this.mostInFlight = 0;
    const send = this.device.send.bind(this.device);
    this.device.send = (bytes) => {
      send(bytes);
      const { command } = this.device.requests.at(-1);
      this.arrivals.push({ at: this.time, command });
      this.due.push({ at: this.time + roundTrip, command });
      if (command === "B") this.mostInFlight = Math.max(this.mostInFlight, ++this.inFlight);
    };
    this.clock = {
      now: () => this.time,
      // A browser takes a timer's delay in whole milliseconds, dropping the fraction.
      setTimer: (run, ms) => this.#add(this.timers, { at: this.time + Math.trunc(ms), run }),
      clearTimer: (id) => this.timers.delete(id),
      nextFrame: (run) => this.#add(this.frames, run),
      cancelFrame: (id) => this.frames.delete(id),
    };
    this.feed = new FrameFeed(new DeviceClient(this.device), { bitCount: 16, outputBits: 0 });
    this.pictures = [];
    this.errors = [];
    this.pump = new FramePump(this.feed, {
      clock: this.clock,
      onReply: (result) => result.picture && this.pictures.push(result.picture),
      onError: (error) => this.errors.push(error),
    });
  }

  #add(map, value) {
    map.set(++this.ids, value);
    return this.ids;
  }

  // Runs everything due up to `until`, or until `done()` after an event:
  // replies first, then timers, then the display's next frame.
  async runUntil(until, done = () => false) {
    assert.ok(until >= this.time, "time runs forwards");
    for (;;) {
      const reply = this.due[0]?.at ?? Infinity;
      const [timerId, timer] = [...this.timers].reduce(
        (soonest, entry) => (entry[1].at < soonest[1].at ? entry : soonest), [null, { at: Infinity }]);
      // The display's next frame after the last one run, and not before now.
      const tickIndex = Math.max(this.ticks + 1, Math.ceil((this.time * DISPLAY_HZ) / 1000));
      const tick = this.frames.size === 0 ? Infinity : (tickIndex * 1000) / DISPLAY_HZ;
      const next = Math.min(reply, timer.at, tick);
      if (next > until) break;
      this.time = next;
      if (next === reply) {
        if (this.due.shift().command === "B") --this.inFlight;
        this.device.deliver(1);
      } else if (next === timer.at) {
        this.timers.delete(timerId);
        ++this.timersRun;
        timer.run();
      } else {
        const callbacks = [...this.frames.values()];
        this.frames.clear();
        this.ticks = tickIndex;
        ++this.framesRun;
        for (const run of callbacks) run(next);
      }
      await new Promise((resolve) => setImmediate(resolve));
      if (done()) return;
    }
    this.time = until;
    assert.deepEqual(this.errors, []);
  }

  // Frame requests that reached the device in [from, to).
  frameRequests(from, to) {
    return this.arrivals.filter((arrival) => arrival.command === "B" && arrival.at >= from && arrival.at < to);
  }
}

test("a still screen is asked 5 times a second, a lively one 60, and a change brings full rate back", async () => {
  // A round trip with a fraction of a millisecond, as a real link's, leaves
  // the waits between still requests with fractions too.
  const bench = new Bench({ roundTrip: 20.3 });
  bench.pump.start();
  // The first, whole frame is a change: lively for two seconds.
  await bench.runUntil(LIVELY_MS - 100);
  const lively = bench.frameRequests(100, LIVELY_MS - 100).length;
  assert.ok(lively >= FULL_RATE * 1.8 - 1 && lively <= FULL_RATE * 1.8 + 1, `${lively} requests while lively`);

  await bench.runUntil(10000);
  const still = bench.frameRequests(3000, 10000).length;
  assert.ok(still >= STILL_RATE * 7 - 1 && still <= STILL_RATE * 7 + 1, `${still} requests while still`);
  // Waiting costs a timer a request and no animation frame: one asked for
  // makes the browser draw, which a still page need not.
  const framesRun = bench.framesRun;
  const timersRun = bench.timersRun;
  await bench.runUntil(11000);
  assert.equal(bench.framesRun - framesRun, 0, "animation frames in a still second");
  assert.ok(bench.timersRun - timersRun <= STILL_RATE + 1, `${bench.timersRun - timersRun} timers in a still second`);

  // The device's screen changes: the reply after the change brings full rate back at once.
  bench.lively = true;
  await bench.runUntil(13000);
  const changedAt = bench.frameRequests(11000, 12000)[0].at;
  const back = bench.frameRequests(changedAt + 1, changedAt + 20 + 1000 / FULL_RATE + 1);
  assert.equal(back.length, 1, "the next request comes a display frame after the changed reply");
  const again = bench.frameRequests(12000, 13000).length;
  assert.ok(again >= FULL_RATE - 1 && again <= FULL_RATE + 1, `${again} requests a second after the change`);

  // Never closer together than the full rate allows, give or take the display's clock.
  const times = bench.frameRequests(0, Infinity).map((arrival) => arrival.at);
  for (let i = 1; i < times.length; ++i) assert.ok(times[i] - times[i - 1] >= 1000 / FULL_RATE - 1, `request ${i}`);
});

test("requests in flight follow the round trip, up to 8", async () => {
  const cases = [
    // [round trip (ms), most in flight, requests a second (at least, at most)]
    [5, 1, [FULL_RATE - 1, FULL_RATE]],
    [90, 6, [FULL_RATE * 0.9, FULL_RATE]],
    [500, 8, [8 * 2 - 1, 8 * 2]],
  ];
  for (const [roundTrip, most, [least, utmost]] of cases) {
    const bench = new Bench({ roundTrip });
    bench.lively = true;
    bench.pump.start();
    await bench.runUntil(5000);
    assert.equal(bench.mostInFlight, most, `${roundTrip} ms`);
    const rate = bench.frameRequests(2000, 5000).length / 3;
    assert.ok(rate >= least && rate <= utmost, `${roundTrip} ms: ${rate} requests a second`);
    assert.equal(bench.pictures.length, bench.frameRequests(0, 5000 - roundTrip).length,
                 `${roundTrip} ms: every reply shown`);
  }
});

test("input goes out at once with a frame request behind it, and the screen is lively again", async () => {
  const bench = new Bench({ roundTrip: 10 });
  bench.pump.start();
  await bench.runUntil(5000);
  // Just after a reply of the still screen, the next request far off: none in flight.
  await bench.runUntil(6000, () => bench.time > 5000 && bench.inFlight === 0);
  const answered = bench.time;
  await bench.runUntil(answered + 3);
  const before = bench.device.requests.length;
  const key = [{ message: 0x100, wParam: 0x41 }, { message: 0x101, wParam: 0x41 }];
  let keyAnswered = false;
  bench.pump.send(key).then(() => {
    keyAnswered = true;
  });
  assert.equal(bench.device.commands().slice(before), "CCB", "not waiting for a timer or a display frame");
  await new Promise((resolve) => setImmediate(resolve));
  assert.equal(keyAnswered, false, "sent, not yet answered");
  await bench.runUntil(answered + 1003);
  assert.equal(keyAnswered, true, "what the page sends resolves once the device has answered it");
  const lively = bench.frameRequests(answered + 3, answered + 1003).length;
  assert.ok(lively >= FULL_RATE - 1, `${lively} requests in the second after the input`);

  // A request in flight, at the limit of 1 the short round trip sets, holds
  // the echo back until its reply, and the echo goes with the reply, not on
  // a display frame.
  await bench.runUntil(20000);
  await bench.runUntil(21000, () => bench.inFlight > 0);
  const inFlight = bench.arrivals.at(-1);
  assert.ok(inFlight.command === "B" && bench.pump.policy.rate(bench.time) === STILL_RATE,
            "still, one request in flight");
  await bench.runUntil(inFlight.at + 5);
  const waiting = bench.device.requests.length;
  bench.pump.send([key[0]]);
  assert.equal(bench.device.commands().slice(waiting), "C");
  await bench.runUntil(inFlight.at + 10);
  assert.equal(bench.device.commands().slice(waiting), "CB");
  assert.equal(bench.arrivals.at(-1).at, inFlight.at + 10);
});

test("a reply that changed nothing hands over no picture and decodes and copies nothing", async () => {
  const bench = new Bench({ roundTrip: 20 });
  bench.pump.start();
  await bench.runUntil(100);
  assert.equal(bench.pictures.length, 1, "the whole frame");
  // Whatever decodes into the picture or replaces the stored frame shows here.
  const { rgba } = bench.pictures[0];
  rgba.fill(0x5a);
  const frame = bench.feed.state.frame;
  const stored = frame.slice();
  const unchanged = bench.frameRequests(0, Infinity).length;
  await bench.runUntil(5000);
  assert.ok(bench.frameRequests(0, Infinity).length - unchanged > 50, "replies kept coming");
  assert.equal(bench.pictures.length, 1);
  assert.ok(rgba.every((byte) => byte === 0x5a), "nothing decoded");
  assert.equal(bench.feed.state.frame, frame, "the stored frame kept");
  assert.deepEqual(bench.feed.state.frame, stored);
});

test("the status line is written only when its text or look changes", () => {
  const writes = [];
  const element = {
    set textContent(text) {
      writes.push(text);
    },
    classList: { toggle: (name, on) => writes.push(`${name}=${on}`) },
  };
  const line = new StatusLine(element);
  line.show("240x320, 16 bits - 0 fps - connected", false);
  line.show("240x320, 16 bits - 0 fps - connected", false);
  line.show("240x320, 16 bits - 3 fps - connected", false);
  line.show("240x320, 16 bits - 3 fps - connected", false);
  line.show("connection lost", true);
  line.show("connection lost", true);
  assert.deepEqual(writes, ["240x320, 16 bits - 0 fps - connected", "trouble=false",
                            "240x320, 16 bits - 3 fps - connected", "connection lost", "trouble=true"]);
});
