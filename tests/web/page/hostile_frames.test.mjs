// Frames and token streams a broken or hostile device might send end in a
// clear error, never an exception, and leave the state as it was.
import assert from "node:assert/strict";
import { test } from "node:test";

import { decodeFrame } from "../../../viewer/web/page/frame_decoder.js";
import { frameRequest } from "../../../viewer/web/page/frame_request.js";
import { FrameState } from "../../../viewer/web/page/frame_state.js";
import { decodeTokenStream } from "../../../viewer/web/page/token_stream.js";
import { payloadOf, readBytes, sequences } from "./device_frames.mjs";

const bytes = (...values) => Uint8Array.from(values);

test("token streams that do not hold their tokens", () => {
  const table = [
    ["a count cut in half", bytes(0x00), 2],
    ["a run without its unit", bytes(0x00, 0x03, 0xaa), 2],
    ["a literal cut short", bytes(0xff, 0xfd, 1, 2), 1],
    ["a run longer than 4096", bytes(0x10, 0x01, 7), 1],
    ["a literal longer than 4098", bytes(0xef, 0xfd, ...new Array(4099).fill(0)), 1],
    ["a unit of 0", bytes(0x00, 0x01, 7), 0],
    ["a unit of 5", bytes(0x00, 0x01, 1, 2, 3, 4, 5), 5],
    ["a unit of 2.5", bytes(0x00, 0x01, 1, 2, 3), 2.5],
  ];
  for (const [what, stream, unit] of table) {
    const decoded = decodeTokenStream(stream, unit);
    assert.equal(decoded.bytes, undefined, what);
    assert.match(decoded.error, /unit|token|cut|count/, what);
  }
});

test("a token stream is expanded only within its bound", () => {
  const run = bytes(0x10, 0x00, 1, 2, 3, 4); // 4096 units of 4 bytes
  assert.equal(decodeTokenStream(run, 4, 16384).bytes.length, 16384);
  assert.match(decodeTokenStream(run, 4, 16383).error, /beyond 16383/);
  assert.deepEqual(decodeTokenStream(bytes(0x00, 0x02, 9, 0xff, 0xff, 5), 1).bytes, bytes(9, 9, 5));
});

function realFrame() {
  const step = sequences.find((s) => s.name === "bits4_out0").steps[3];
  return payloadOf(readBytes(`${step.stem}.reply`));
}

function edited(frame, at, ...values) {
  const copy = frame.slice();
  copy.set(values, at);
  return copy;
}

test("frames whose header or length does not fit", () => {
  const frame = realFrame();
  assert.ok(decodeFrame(frame).image);
  const table = [
    ["shorter than a header", frame.subarray(0, 39), /shorter than the 40-byte header/],
    ["a header length of 41", edited(frame, 0, 41), /header length 41/],
    ["2 bits", edited(frame, 14, 2, 0), /bit count 2/],
    ["compressed rows", edited(frame, 16, 1), /row compression 1/],
    ["no width", edited(frame, 4, 0, 0, 0, 0), /implausible size/],
    ["a negative height", edited(frame, 8, 0xff, 0xff, 0xff, 0xff), /implausible size/],
    ["wider than 32768", edited(frame, 4, 0x01, 0x80, 0, 0), /implausible size/],
    ["too many pixels", edited(frame, 4, 0, 0x80, 0, 0, 0, 0x80, 0, 0), /implausible size/],
    ["a byte short", frame.subarray(0, frame.length - 1), /needs/],
    ["a byte over", Uint8Array.from([...frame, 0]), /needs/],
    ["1 bit claimed for 4-bit rows", edited(frame, 14, 1, 0), /needs/],
  ];
  for (const [what, data, message] of table) {
    const decoded = decodeFrame(data);
    assert.equal(decoded.image, undefined, what);
    assert.match(decoded.error, message, what);
  }
});

test("a reply that cannot be read leaves the frame state as it was", () => {
  const state = new FrameState();
  const whole = frameRequest({ bitCount: 4, compress: 0, delta: 1, newReference: 1 });
  assert.equal(state.apply(whole, realFrame()).update, "whole");
  const held = state.frame;
  const heldBytes = held.slice();
  const difference = frameRequest({ bitCount: 4, compress: 1, delta: 1 });
  for (const reply of [bytes(0x00), bytes(0x00, 0x00), bytes(0x7f, 0xff, 1), bytes(0x00, 0x01, 0xff, 0x00)]) {
    assert.ok(state.apply(difference, reply).error);
    assert.equal(state.frame, held);
    assert.equal(state.reference, held);
    assert.deepEqual(state.frame, heldBytes);
  }
  assert.match(new FrameState(100).apply(whole, realFrame()).error, /too large/);
});

// A fixed-seed generator, so a failure repeats.
function random(seed) {
  let s = seed;
  return () => {
    s = (s * 1103515245 + 12345) & 0x7fffffff;
    return s / 0x80000000;
  };
}

test("damaged device replies give a frame or an error, never an exception", () => {
  const next = random(7);
  let errors = 0;
  for (const sequence of sequences) {
    for (const step of sequence.steps) {
      const reply = payloadOf(readBytes(`${step.stem}.reply`));
      if (reply.length === 0) continue;
      const [bitCount, outputBits, compress] = step.request;
      for (let round = 0; round < 8; ++round) {
        const damaged = reply.slice(0, Math.max(1, Math.floor(next() * (reply.length + 8))));
        for (let flips = 0; flips < 3; ++flips) damaged[Math.floor(next() * damaged.length)] ^= 1 << (round % 8);
        const state = new FrameState();
        const applied = state.apply(frameRequest({ bitCount, outputBits, compress, newReference: 1 }), damaged);
        const outcome = applied.error ? applied : decodeFrame(state.frame);
        assert.ok(outcome.error !== undefined || outcome.image !== undefined || applied.update === "unchanged");
        if (outcome.error) errors += 1;
      }
    }
  }
  assert.ok(errors > 0);
});
