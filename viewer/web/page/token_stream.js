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

function sameBytes(stream, pos, unit) {
  for (let i = 1; i < unit; ++i) if (stream[pos + i] !== stream[pos]) return false;
  return true;
}

// Below this many bytes a loop costs less than a call into the engine.
const SHORT = 64;
const LITTLE_ENDIAN = new Uint8Array(Uint16Array.of(1).buffer)[0] === 1;

// A run of 2- or 4-byte units that starts on a unit boundary, written as
// whole words: `words` views the output in units of that size.
function fillWordRun(words, at, stream, pos, unit, count) {
  const value = unit === 4 ? (stream[pos] | (stream[pos + 1] << 8) | (stream[pos + 2] << 16) | (stream[pos + 3] << 24)) >>> 0
                           : stream[pos] | (stream[pos + 1] << 8);
  if (value === 0) return;
  const first = at / unit;
  if (count <= 16) for (let i = first; i < first + count; ++i) words[i] = value;
  else words.fill(value, first, first + count);
}

// A run into fresh (zeroed) bytes: runs of zeros are there already; short
// runs are written in a loop, long ones filled or copied in doubling pieces.
function fillRun(bytes, at, stream, pos, unit, count) {
  const length = count * unit;
  if (sameBytes(stream, pos, unit)) {
    const value = stream[pos];
    if (value === 0) return;
    if (length <= SHORT) for (let i = at; i < at + length; ++i) bytes[i] = value;
    else bytes.fill(value, at, at + length);
    return;
  }
  if (length <= SHORT) {
    for (let i = 0, o = at; i < count; ++i) for (let u = 0; u < unit; ++u) bytes[o++] = stream[pos + u];
    return;
  }
  bytes.set(stream.subarray(pos, pos + unit), at);
  for (let filled = unit; filled < length;) {
    const piece = Math.min(filled, length - filled);
    bytes.copyWithin(at + filled, at, at + piece);
    filled += piece;
  }
}

// XORs the expansion of `stream` into `target` where it lies, without
// expanding it first: a difference of a small change is mostly zero runs,
// which change nothing. Returns { changed: { first, end } }, the span of
// bytes that may have changed (empty when first === end); { length } without
// touching `target` when the expansion is not target's length; or { error }
// without touching it when the stream is damaged.
export function xorTokenStream(stream, unit, target, maxOutput = MAX_FRAME_BYTES) {
  if (!Number.isInteger(unit) || unit < 1 || unit > 4) return { error: `compression unit ${unit} outside 1..4` };
  const size = measure(stream, unit, maxOutput);
  if (size.error) return { error: `compressed frame reply cannot be decoded: ${size.error}` };
  if (size.total !== target.length) return { length: size.total };
  let first = target.length;
  let end = 0;
  let pos = 0;
  let at = 0;
  while (pos < stream.length) {
    const count = readCount(stream, pos);
    pos += 2;
    if (count > 0) {
      const length = count * unit;
      if (!sameBytes(stream, pos, unit) || stream[pos] !== 0) {
        for (let u = 0; u < unit; ++u) {
          const value = stream[pos + u];
          if (value !== 0) for (let i = at + u; i < at + length; i += unit) target[i] ^= value;
        }
        first = Math.min(first, at);
        end = at + length;
      }
      at += length;
      pos += unit;
    } else {
      for (let i = 0; i < -count; ++i) {
        const value = stream[pos + i];
        if (value === 0) continue;
        target[at + i] ^= value;
        first = Math.min(first, at + i);
        end = at + i + 1;
      }
      at -= count;
      pos -= count;
    }
  }
  return { changed: first < end ? { first, end } : { first: 0, end: 0 } };
}

// The expansion of `stream` (a Uint8Array): { bytes } or { error }.
// `into`, bytes of the expansion's length that are no longer needed, is
// written over instead of new ones (a fresh 8 MB costs more than the rest);
// it is left as it was when the stream is damaged.
export function decodeTokenStream(stream, unit, maxOutput = MAX_FRAME_BYTES, into = null) {
  if (!Number.isInteger(unit) || unit < 1 || unit > 4) return { error: `compression unit ${unit} outside 1..4` };
  const size = measure(stream, unit, maxOutput);
  if (size.error) return { error: `compressed frame reply cannot be decoded: ${size.error}` };
  const reuse = into !== null && into.length === size.total && into.byteOffset % 4 === 0;
  const bytes = reuse ? into.fill(0) : new Uint8Array(size.total);
  // Runs of a 16- or 32-bit pixel that start on its boundary (all of them, as
  // the device compresses) go a word at a time.
  const words = !LITTLE_ENDIAN ? null
    : unit === 4 ? new Uint32Array(bytes.buffer, bytes.byteOffset, size.total >> 2)
    : unit === 2 ? new Uint16Array(bytes.buffer, bytes.byteOffset, size.total >> 1) : null;
  let pos = 0;
  let at = 0;
  while (pos < stream.length) {
    const count = readCount(stream, pos);
    pos += 2;
    if (count > 0) {
      if (words && at % unit === 0) fillWordRun(words, at, stream, pos, unit, count);
      else fillRun(bytes, at, stream, pos, unit, count);
      at += count * unit;
      pos += unit;
    } else {
      if (-count <= SHORT) for (let i = 0; i < -count; ++i) bytes[at + i] = stream[pos + i];
      else bytes.set(stream.subarray(pos, pos - count), at);
      at -= count;
      pos -= count;
    }
  }
  return { bytes };
}
