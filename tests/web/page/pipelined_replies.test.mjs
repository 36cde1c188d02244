// Requests sent ahead of their replies: the device answers in order, and the
// page reads each reply by what its request was, however the WebSocket's
// messages cut and join them.
import assert from "node:assert/strict";
import { test } from "node:test";

import { DeviceClient, DeviceError } from "../../../viewer/web/page/device_client.js";
import { FrameFeed } from "../../../viewer/web/page/frame_feed.js";
import { frameRequest } from "../../../viewer/web/page/frame_request.js";
import { FakeDevice, le32, wire } from "./fake_device.mjs";
import { readBytes, sequences } from "./device_frames.mjs";

// The ways the messages may cut the device's bytes.
const CUTS = [
  ["all in one message", (bytes) => [bytes]],
  ["a byte a message", (bytes) => Array.from(bytes, (byte) => Uint8Array.of(byte))],
  ["uneven pieces across the replies", (bytes) => {
    const pieces = [];
    for (let at = 0, size = 1; at < bytes.length; at += size, size = (size % 6) + 2) {
      pieces.push(bytes.slice(at, at + size));
    }
    return pieces;
  }],
];

const settle = () => new Promise((resolve) => setImmediate(resolve));

test("replies to requests sent ahead are read in order, each by its request", async () => {
  const request = frameRequest({ bitCount: 16, compress: 1, delta: 1 });
  // An acknowledgement looks like the length 1, and the last payload starts
  // like an acknowledgement: only the requests tell them apart.
  const payloads = [Uint8Array.of(7, 8, 9), new Uint8Array(0), Uint8Array.of(1, 0, 0, 0, 5)];
  for (const [how, cut] of CUTS) {
    const device = new FakeDevice((_, index) => wire(payloads[index]));
    const client = new DeviceClient(device);
    const order = [];
    const asked = [
      client.requestFrame(request).then((reply) => order.push(["frame", reply])),
      client.sendInput({ message: 0x100, wParam: 0x41 }).then(() => order.push(["input"])),
      client.requestFrame(request).then((reply) => order.push(["frame", reply])),
      client.requestFrame(request).then((reply) => order.push(["frame", reply])),
    ];
    assert.equal(device.commands(), "BCBB", `${how}: every request goes out before any reply`);
    await settle();
    assert.deepEqual(order, [], how);
    device.deliver(undefined, cut);
    await Promise.all(asked);
    assert.deepEqual(order, [
      ["frame", { payload: payloads[0], wireBytes: 7 }],
      ["input"],
      ["frame", { payload: payloads[1], wireBytes: 4 }],
      ["frame", { payload: payloads[2], wireBytes: 9 }],
    ], how);
  }
});

test("a reply the protocol does not allow fails it and every request behind it", async () => {
  const request = frameRequest({ bitCount: 16, compress: 1, delta: 1 });
  const device = new FakeDevice(() => wire(Uint8Array.of(1)));
  const client = new DeviceClient(device);
  const first = client.requestFrame(request);
  const input = client.sendInput({ message: 0x100, wParam: 0x41 });
  const last = client.requestFrame(request);
  device.unsent[1] = le32(2);
  device.deliver();
  assert.deepEqual(await first, { payload: Uint8Array.of(1), wireBytes: 5 });
  await assert.rejects(input, { name: "DeviceError", message: "input event: acknowledgement 2 instead of 1" });
  await assert.rejects(last, DeviceError);
  await assert.rejects(client.requestFrame(request), DeviceError, "the conversation is over");
});

test("the feed asks ahead and applies each reply in order, as the device stored its frames", async () => {
  for (const sequence of sequences.filter((s) => s.name.endsWith("_compressed"))) {
    // A new reference, a difference and an unchanged screen, each asked for
    // before the device answered any.
    const steps = sequence.steps.slice(0, 3);
    for (const [how, cut] of CUTS.slice(0, 2)) {
      const what = `${sequence.name}, ${how}`;
      const device = new FakeDevice((_, index) => readBytes(`${steps[index].stem}.reply`));
      const [bitCount, outputBits] = steps[0].request;
      const feed = new FrameFeed(new DeviceClient(device), { bitCount, outputBits });
      const shown = [];
      // Each picture is checked as it is handed over: a later reply changes it in place.
      const use = (step) => ({ picture }) => {
        shown.push(picture === null ? "nothing" : step.update);
        if (picture) assert.ok(Buffer.from(picture.rgba).equals(Buffer.from(readBytes(`${step.stem}.rgba`))), what);
      };
      const asked = [feed.request(use(steps[0]))];
      asked.push(feed.sendInput({ message: 0x100, wParam: 0x41 }));
      asked.push(feed.request(use(steps[1])), feed.request(use(steps[2])));
      assert.equal(device.commands(), "BCBB", what);
      const frameRequests = device.requests.filter((request) => request.command === "B");
      frameRequests.forEach((sent, i) => {
        assert.deepEqual(Object.values(sent.request), steps[i].request, `${what}: request ${i}`);
      });
      device.deliver(undefined, cut);
      await Promise.all(asked);
      assert.deepEqual(shown, ["whole", "difference", "nothing"], what);
    }
  }
});
