// Turns a whole frame into top-down RGBA with opaque alpha, ready for a
// canvas's ImageData.

import { FRAME_HEADER_LENGTH, parseFrameLayout } from "./frame_layout.js";

// Colour-table entries are blue, green, red, reserved; the table is kept as
// RGBA so an index copies four bytes.
function readColorTable(frame, entries) {
  const table = new Uint8Array(256 * 4);
  for (let i = 0; i < entries; ++i) {
    const at = FRAME_HEADER_LENGTH + 4 * i;
    table.set([frame[at + 2], frame[at + 1], frame[at], 255], 4 * i);
  }
  return table;
}

// 5-bit component to 8 bits, so that 31 becomes 255.
function expand5(value) {
  return (value << 3) | (value >> 2);
}

function indexAt(row, x, bitCount, frame) {
  if (bitCount === 1) return (frame[row + (x >> 3)] >> (7 - (x & 7))) & 1;
  if (bitCount === 4) return (frame[row + (x >> 1)] >> ((x & 1) === 0 ? 4 : 0)) & 0x0f;
  return frame[row + x];
}

function decodeRow(frame, row, layout, table, rgba, out) {
  const { width, bitCount } = layout;
  if (bitCount <= 8) {
    for (let x = 0; x < width; ++x, out += 4) {
      const entry = 4 * indexAt(row, x, bitCount, frame);
      rgba[out] = table[entry];
      rgba[out + 1] = table[entry + 1];
      rgba[out + 2] = table[entry + 2];
      rgba[out + 3] = 255;
    }
  } else if (bitCount === 16) {
    for (let x = 0; x < width; ++x, out += 4) {
      const word = frame[row + 2 * x] | (frame[row + 2 * x + 1] << 8);
      rgba[out] = expand5((word >> 10) & 0x1f);
      rgba[out + 1] = expand5((word >> 5) & 0x1f);
      rgba[out + 2] = expand5(word & 0x1f);
      rgba[out + 3] = 255;
    }
  } else {
    const size = bitCount / 8;
    for (let x = 0, p = row; x < width; ++x, out += 4, p += size) {
      rgba[out] = frame[p + 2];
      rgba[out + 1] = frame[p + 1];
      rgba[out + 2] = frame[p];
      rgba[out + 3] = 255;
    }
  }
}

// { image: { width, height, rgba } } with rgba a Uint8ClampedArray, or { error }
// for data that does not hold a valid frame.
export function decodeFrame(frame) {
  const parsed = parseFrameLayout(frame);
  if (parsed.error) return parsed;
  const layout = parsed.layout;
  const table = readColorTable(frame, layout.colorTableEntries);
  const rgba = new Uint8ClampedArray(layout.width * layout.height * 4);
  for (let y = 0; y < layout.height; ++y) {
    // The first stored row is the bottom of the screen.
    const row = layout.pixelOffset + layout.stride * (layout.height - 1 - y);
    decodeRow(frame, row, layout, table, rgba, y * layout.width * 4);
  }
  return { image: { width: layout.width, height: layout.height, rgba } };
}
