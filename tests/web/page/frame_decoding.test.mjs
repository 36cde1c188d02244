// The page's decoder reads every frame the device builds, at every depth,
// whole, as differences and compressed, to the RGBA the desktop viewer reads.
import assert from "node:assert/strict";
import { test } from "node:test";

import { decodeFrame, decodeFrameRows } from "../../../viewer/web/page/frame_decoder.js";
import { parseFrameLayout } from "../../../viewer/web/page/frame_layout.js";
import { frameRequest } from "../../../viewer/web/page/frame_request.js";
import { FrameState } from "../../../viewer/web/page/frame_state.js";
import { encodeFrameRequest } from "../../../viewer/web/page/request_encoding.js";
import { payloadOf, readBytes, sequences } from "./device_frames.mjs";

test("the device wrote every depth, plain and compressed", () => {
  assert.equal(sequences.length, 32);
  for (const sequence of sequences) assert.deepEqual(sequence.steps.map((s) => s.update),
                                                     ["whole", "difference", "unchanged", "whole"]);
});

for (const sequence of sequences) {
  test(`frames at ${sequence.name}`, () => {
    const state = new FrameState();
    for (const step of sequence.steps) {
      const [bitCount, outputBits, compress, delta, newReference] = step.request;
      const request = frameRequest({ bitCount, outputBits, compress, delta, newReference });
      assert.deepEqual(encodeFrameRequest(request), readBytes(`${step.stem}.request`), step.stem);

      const applied = state.apply(request, payloadOf(readBytes(`${step.stem}.reply`)));
      assert.equal(applied.error, undefined, step.stem);
      assert.equal(applied.update, step.update, step.stem);

      const decoded = decodeFrame(state.frame);
      assert.equal(decoded.error, undefined, step.stem);
      assert.equal(decoded.image.width, step.width);
      assert.equal(decoded.image.height, step.height);
      const expected = readBytes(`${step.stem}.rgba`);
      assert.equal(decoded.image.rgba.length, expected.length);
      assert.ok(Buffer.from(decoded.image.rgba).equals(Buffer.from(expected)), `${step.stem}: RGBA differs`);

      // A picture off word bounds is written byte by byte, as on a big-endian machine.
      const offBounds = new Uint8ClampedArray(expected.length + 1).subarray(1);
      decodeFrameRows(state.frame, parseFrameLayout(state.frame).layout, offBounds, 0, step.height);
      assert.ok(Buffer.from(offBounds).equals(Buffer.from(expected)), `${step.stem}: RGBA byte by byte differs`);
    }
  });
}
