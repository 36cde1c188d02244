// The page's conversation with the device: requests in the desktop viewer's
// order, replies arriving in any pieces, input as stylus and keys.
import assert from "node:assert/strict";
import { test } from "node:test";

import { DeviceClient, DeviceError, WAITING_NOTICE, WAITING_NOTICE_MS } from "../../../viewer/web/page/device_client.js";
import { FrameFeed } from "../../../viewer/web/page/frame_feed.js";
import { Stylus } from "../../../viewer/web/page/stylus.js";
import { payloadOf, readBytes, sequences } from "./device_frames.mjs";

// Plays the bridge: each message the page sends is checked against the next
// expected request and answered with its reply, cut into uneven pieces.
class ScriptedSocket extends EventTarget {
  constructor(exchanges) {
    super();
    this.exchanges = exchanges;
    this.sent = [];
  }

  send(bytes) {
    this.sent.push(Uint8Array.from(bytes));
    const exchange = this.exchanges.shift();
    if (!exchange) return;
    assert.deepEqual(Uint8Array.from(bytes), exchange.request);
    queueMicrotask(() => {
      for (let at = 0, size = 1; at < exchange.reply.length; at += size, size = size * 3 + 1) {
        const piece = exchange.reply.slice(at, at + size);
        this.dispatchEvent(Object.assign(new Event("message"), { data: piece.buffer }));
      }
    });
  }

  close(code = 1000, reason = "") {
    this.dispatchEvent(Object.assign(new Event("close"), { code, reason }));
  }
}

test("the feed asks as the desktop viewer does and shows what the device shows", async () => {
  for (const sequence of sequences.filter((s) => s.name.endsWith("_compressed"))) {
    const steps = sequence.steps.slice(0, 3);
    const socket = new ScriptedSocket(steps.map((step) => ({
      request: readBytes(`${step.stem}.request`), reply: readBytes(`${step.stem}.reply`) })));
    const [bitCount, outputBits] = steps[0].request;
    const feed = new FrameFeed(new DeviceClient(socket), { bitCount, outputBits });
    let shown = null;
    for (const step of steps) {
      const result = await feed.request();
      assert.equal(result.wireBytes, readBytes(`${step.stem}.reply`).length);
      if (step.update === "unchanged") {
        assert.equal(result.picture, null, step.stem);
        continue;
      }
      const { width, height, rgba, dirty } = result.picture;
      assert.ok(Buffer.from(rgba).equals(Buffer.from(readBytes(`${step.stem}.rgba`))), step.stem);
      // Only the dirty rows need painting again: nothing changed outside them.
      if (step.update === "whole") assert.deepEqual(dirty, { x: 0, y: 0, width, height }, step.stem);
      assert.ok(dirty.y >= 0 && dirty.height >= 0 && dirty.y + dirty.height <= height, step.stem);
      if (shown) {
        for (let i = 0; i < rgba.length; ++i) {
          const y = Math.floor(i / (4 * width));
          if (rgba[i] !== shown[i]) assert.ok(y >= dirty.y && y < dirty.y + dirty.height, `${step.stem}: row ${y}`);
        }
        if (step.update === "difference") assert.ok(dirty.height < height, `${step.stem}: only the changed rows`);
      }
      shown = rgba.slice();
    }
    assert.equal(socket.exchanges.length, 0);

    // A new depth starts over from a new reference.
    feed.setDepth({ bitCount: 8, outputBits: -1 });
    const pending = feed.request();
    socket.close(1000, "the device closed the connection");
    await assert.rejects(pending, { name: "DeviceError", message: "the device closed the connection" });
    const last = new DataView(socket.sent.at(-1).buffer);
    assert.deepEqual([1, 5, 9, 13, 17, 21].map((at) => (at === 1 ? last.getUint32(at, true) : last.getInt32(at, true))),
                     [20, 8, -1, 1, 1, 1]);
  }
});

test("a new connection decodes over the buffers the connection before left, and shows the same", async () => {
  const named = (name) => sequences.find((sequence) => sequence.name === name);
  // A connection's feed for the first `count` steps of a sequence.
  const run = async (sequence, count, leftovers) => {
    const steps = sequence.steps.slice(0, count);
    const socket = new ScriptedSocket(steps.map((step) => ({
      request: readBytes(`${step.stem}.request`), reply: readBytes(`${step.stem}.reply`) })));
    const [bitCount, outputBits] = steps[0].request;
    const feed = new FrameFeed(new DeviceClient(socket), { bitCount, outputBits }, leftovers);
    for (const step of steps) {
      const { picture } = await feed.request();
      if (picture) assert.ok(Buffer.from(picture.rgba).equals(Buffer.from(readBytes(`${step.stem}.rgba`))), step.stem);
    }
    return feed;
  };
  // Stale bytes must not show through anywhere.
  const spoiled = (leftovers) => {
    leftovers.frame.fill(0xa5);
    leftovers.rgba.fill(0x5a);
    return leftovers;
  };

  const before = (await run(named("bits32_out0_compressed"), 1, null)).leftovers();
  assert.ok(before.frame && before.rgba);
  const same = await run(named("bits32_out0_compressed"), 2, spoiled({ ...before }));
  assert.equal(same.state.frame, before.frame, "a frame of the same length reuses the stored frame's bytes");
  assert.equal(same.picture.rgba, before.rgba, "a picture of the same size reuses its bytes");

  const after = same.leftovers();
  const other = await run(named("bits16_out0_compressed"), 2, spoiled({ ...after }));
  assert.notEqual(other.state.frame, after.frame, "a frame of another length gets bytes of its own");
  assert.equal(other.picture.rgba, after.rgba);
});

test("replies the protocol does not allow end the conversation", async () => {
  const le32 = (value) => new Uint8Array(Uint32Array.of(value).buffer);
  const cases = [
    ["a frame longer than the limit", (c) => c.requestFrame({ bitCount: 16, outputBits: 0, compress: 0, delta: 0,
                                                              newReference: 1 }), le32(0x10000001), /exceeds/],
    ["a wrong acknowledgement", (c) => c.sendInput({ message: 0x100, wParam: 0x41 }), le32(2), /acknowledgement 2/],
    ["a screen record of 13 bytes", (c) => c.screenInfo(), le32(13), /reply length 13/],
  ];
  for (const [what, ask, reply, message] of cases) {
    const socket = new ScriptedSocket([]);
    const client = new DeviceClient(socket);
    const pending = ask(client);
    socket.dispatchEvent(Object.assign(new Event("message"), { data: reply.slice().buffer }));
    await assert.rejects(pending, (error) => error instanceof DeviceError && message.test(error.message), what);
    await assert.rejects(client.screenInfo(), DeviceError, `${what}: the conversation is over`);
  }
});

test("pointer presses and drags are the stylus; a double click goes as two clicks", () => {
  const screen = { width: 240, height: 320 };
  const stylus = new Stylus();
  const messages = (events) => events.map((event) => event.message);
  assert.deepEqual(messages(stylus.move(1, 1, screen)), [], "no drag before a press");
  assert.deepEqual(stylus.press(0, 0, screen), [{ message: 0x201, wParam: 0, x: 136, y: 102 }]);
  assert.deepEqual(messages(stylus.move(5, 5, screen)), [0x200]);
  assert.deepEqual(messages(stylus.release(5, 5, screen)), [0x202]);
  // The second click at once and in the same place: its own press and release.
  assert.deepEqual(messages(stylus.press(5, 5, screen)), [0x201]);
  assert.deepEqual(messages(stylus.move(6, 6, screen)), [0x200]);
  assert.deepEqual(messages(stylus.release(6, 6, screen)), [0x202]);
  assert.deepEqual(messages(stylus.release(6, 6, screen)), [], "released once");
  stylus.press(100, 7, screen);
  assert.deepEqual(stylus.letGo(), [{ message: 0x202, wParam: 0, x: 27443, y: 1536 }]);
  assert.deepEqual(stylus.letGo(), []);
});

// A socket whose replies the test hands over when it chooses, and a clock
// whose timers run only when the test says.
class HeldSocket extends EventTarget {
  constructor() {
    super();
    this.sent = [];
  }

  send(bytes) {
    this.sent.push(Uint8Array.from(bytes));
  }

  reply(bytes) {
    this.dispatchEvent(Object.assign(new Event("message"), { data: Uint8Array.from(bytes).buffer }));
  }

  close(code = 1000, reason = "") {
    this.dispatchEvent(Object.assign(new Event("close"), { code, reason }));
  }
}

class FakeClock {
  constructor() {
    this.timers = new Map();
    this.next = 1;
  }

  setTimer = (run, ms) => {
    const id = this.next++;
    this.timers.set(id, { run, ms });
    return id;
  };

  clearTimer = (id) => {
    this.timers.delete(id);
  };

  // Runs every pending timer, as if their time had come.
  runAll() {
    const due = [...this.timers.values()];
    this.timers.clear();
    for (const timer of due) timer.run();
  }
}

const screenReply = [12, 0, 0, 0, 240, 0, 0, 0, 64, 1, 0, 0, 16, 0, 0, 0];
const settledYet = async (promise) => {
  let settled = false;
  promise.then(() => (settled = true), () => (settled = true));
  for (let i = 0; i < 5; ++i) await null;
  return settled;
};

test("a first reply held back a second says the device serves another viewer, and the page waits on", async () => {
  const socket = new HeldSocket();
  const clock = new FakeClock();
  const notices = [];
  const client = new DeviceClient(socket, { onWaiting: () => notices.push("waiting"), ...clock });
  assert.equal(clock.timers.size, 0, "no request, no wait");
  const pending = client.screenInfo();
  assert.deepEqual([...clock.timers.values()].map((timer) => timer.ms), [WAITING_NOTICE_MS]);
  clock.runAll();
  assert.deepEqual(notices, ["waiting"]);
  assert.equal(await settledYet(pending), false, "still waiting, no error");
  assert.equal(clock.timers.size, 0, "the notice comes once and nothing else is timed");

  // The first viewer has gone: the device answers, in pieces.
  socket.reply(screenReply.slice(0, 3));
  socket.reply(screenReply.slice(3));
  assert.deepEqual(await pending, { width: 240, height: 320, bitsPerPixel: 16 });
  const next = client.sendInput({ message: 0x100, wParam: 0x41 });
  assert.equal(clock.timers.size, 0, "only the first request is timed");
  socket.reply([1, 0, 0, 0]);
  await next;
  assert.deepEqual(notices, ["waiting"]);
  assert.equal(WAITING_NOTICE, "waiting: the device serves one viewer at a time");
});

test("a prompt first reply, or a connection that ends, says nothing about waiting", async () => {
  const socket = new HeldSocket();
  const clock = new FakeClock();
  const notices = [];
  const client = new DeviceClient(socket, { onWaiting: () => notices.push("waiting"), ...clock });
  const pending = client.screenInfo();
  socket.reply(screenReply.slice(0, 1));
  assert.equal(clock.timers.size, 0, "the first byte stops the clock");
  socket.reply(screenReply.slice(1));
  await pending;

  const closing = new HeldSocket();
  const closed = new DeviceClient(closing, { onWaiting: () => notices.push("waiting"), ...clock });
  const lost = closed.screenInfo();
  closing.close(1013, "cannot reach the device: no connection within 10000 ms");
  await assert.rejects(lost, { name: "DeviceError", message: "cannot reach the device: no connection within 10000 ms" });
  assert.equal(clock.timers.size, 0, "an ended connection stops the clock");
  assert.deepEqual(notices, []);
});
