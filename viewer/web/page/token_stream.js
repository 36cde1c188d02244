// The run/literal token stream of compressed frame replies. Each token is a
// big-endian signed 16-bit count c: c > 0 is a run of c units of `unit` bytes
// (one unit follows), c <= 0 a literal of -c bytes.

import { MAX_FRAME_BYTES } from "./frame_limits.js";

const MAX_RUN = 4096;
const MAX_LITERAL = 4098;

// The unit for a depth value: depth / 8 truncated toward zero, within 1..4,
// as the device's compressor derives it.
export function compressionUnit(depth) {
  return Math.min(4, Math.max(1, Math.trunc(depth / 8)));
}

function readCount(stream, pos) {
  return ((stream[pos] << 24) | (stream[pos + 1] << 16)) >> 16;
}

// Walks the tokens once to check them and size the output, so that a hostile
// stream is refused before anything is allocated for it.
function measure(stream, unit, maxOutput) {
  let pos = 0;
  let total = 0;
  while (pos < stream.length) {
    if (stream.length - pos < 2) return { error: `token cut short at byte ${pos}` };
    const count = readCount(stream, pos);
    if (count > MAX_RUN || count < -MAX_LITERAL) return { error: `token count ${count} at byte ${pos}` };
    pos += 2;
    const carried = count > 0 ? unit : -count;
    if (stream.length - pos < carried) return { error: `token at byte ${pos - 2} cut short` };
    pos += carried;
    const produced = count > 0 ? count * unit : carried;
    if (maxOutput - total < produced) return { error: `expands beyond ${maxOutput} bytes` };
    total += produced;
  }
  return { total };
}

// The expansion of `stream` (a Uint8Array): { bytes } or { error }.
export function decodeTokenStream(stream, unit, maxOutput = MAX_FRAME_BYTES) {
  if (!Number.isInteger(unit) || unit < 1 || unit > 4) return { error: `compression unit ${unit} outside 1..4` };
  const size = measure(stream, unit, maxOutput);
  if (size.error) return { error: `compressed frame reply cannot be decoded: ${size.error}` };
  const bytes = new Uint8Array(size.total);
  let pos = 0;
  let at = 0;
  while (pos < stream.length) {
    const count = readCount(stream, pos);
    pos += 2;
    if (count > 0) {
      const pattern = stream.subarray(pos, pos + unit);
      for (let i = 0; i < count; ++i, at += unit) bytes.set(pattern, at);
      pos += unit;
    } else {
      bytes.set(stream.subarray(pos, pos - count), at);
      at -= count;
      pos -= count;
    }
  }
  return { bytes };
}
