// Where the parts of a frame lie: the 40-byte bitmap header, the colour table
// and the bottom-up pixel rows. Every size is checked against the data before
// anything reads it.

import { MAX_FRAME_DIMENSION, MAX_FRAME_PIXELS } from "./frame_limits.js";

export const FRAME_HEADER_LENGTH = 40;

const DEPTHS = [1, 4, 8, 16, 24, 32];

function le16(bytes, at) {
  return bytes[at] | (bytes[at + 1] << 8);
}

function le32Signed(bytes, at) {
  return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (bytes[at + 3] << 24);
}

function tableEntries(bitCount) {
  return bitCount === 1 ? 2 : bitCount === 4 ? 16 : bitCount === 8 ? 256 : 0;
}

function badFrame(why) {
  return { error: `bad frame data: ${why}` };
}

// { layout: { width, height, bitCount, colorTableEntries, pixelOffset, stride } }
// or { error } unless the header length is 40, the depth one of 1, 4, 8, 16,
// 24 or 32, the rows uncompressed, the size plausible, and the data exactly
// as long as that layout needs.
export function parseFrameLayout(frame) {
  if (frame.length < FRAME_HEADER_LENGTH) return badFrame(`${frame.length} bytes, shorter than the 40-byte header`);
  const headerLength = le32Signed(frame, 0) >>> 0;
  const width = le32Signed(frame, 4);
  const height = le32Signed(frame, 8);
  const bitCount = le16(frame, 14);
  const compression = le32Signed(frame, 16) >>> 0;
  if (headerLength !== FRAME_HEADER_LENGTH) return badFrame(`header length ${headerLength}`);
  if (!DEPTHS.includes(bitCount)) return badFrame(`unsupported bit count ${bitCount}`);
  if (compression !== 0) return badFrame(`row compression ${compression}`);
  if (width <= 0 || height <= 0 || width > MAX_FRAME_DIMENSION || height > MAX_FRAME_DIMENSION ||
      width * height > MAX_FRAME_PIXELS) {
    return badFrame(`implausible size ${width}x${height}`);
  }
  const colorTableEntries = tableEntries(bitCount);
  // Direct-colour frames carry 4 zero bytes where a colour table would be.
  const pixelOffset = FRAME_HEADER_LENGTH + 4 * Math.max(colorTableEntries, 1);
  const stride = Math.floor((width * bitCount + 31) / 32) * 4;
  const expected = pixelOffset + stride * height;
  if (frame.length !== expected) {
    return badFrame(`${frame.length} bytes where ${width}x${height} at ${bitCount} bits needs ${expected}`);
  }
  return { layout: { width, height, bitCount, colorTableEntries, pixelOffset, stride } };
}
