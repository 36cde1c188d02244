// How fast the page decodes: a 240x320 screen at each depth, whole and as a
// compressed difference of a small change. Run: node bench/web/decode_frames.mjs
import { decodeFrame } from "../../viewer/web/page/frame_decoder.js";
import { decodeTokenStream } from "../../viewer/web/page/token_stream.js";

const WIDTH = 240;
const HEIGHT = 320;

function frameAt(bitCount) {
  const entries = bitCount <= 8 ? 1 << bitCount : 0;
  const stride = Math.floor((WIDTH * bitCount + 31) / 32) * 4;
  const offset = 40 + 4 * Math.max(entries, 1);
  const frame = new Uint8Array(offset + stride * HEIGHT);
  const view = new DataView(frame.buffer);
  view.setUint32(0, 40, true);
  view.setInt32(4, WIDTH, true);
  view.setInt32(8, HEIGHT, true);
  view.setUint16(12, 1, true);
  view.setUint16(14, bitCount, true);
  for (let i = offset; i < frame.length; ++i) frame[i] = (i * 7) & 0xff;
  return frame;
}

function time(label, rounds, work) {
  const start = performance.now();
  for (let i = 0; i < rounds; ++i) work();
  const each = (performance.now() - start) / rounds;
  console.log(`${label.padEnd(36)} ${each.toFixed(3)} ms`);
}

for (const bitCount of [1, 4, 8, 16, 24, 32]) {
  const frame = frameAt(bitCount);
  time(`decode ${bitCount} bits`, 200, () => decodeFrame(frame));
}
// A mostly unchanged difference: long zero runs around one literal.
const stream = Uint8Array.from([0x10, 0x00, 0, 0, 0xff, 0xf0, ...new Array(16).fill(9), 0x10, 0x00, 0, 0]);
time("expand a difference, unit 2", 2000, () => decodeTokenStream(stream, 2));
