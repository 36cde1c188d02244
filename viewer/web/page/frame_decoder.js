// Turns a whole frame into top-down RGBA with opaque alpha, ready for a
// canvas's ImageData: all of it, or only the rows a difference changed.

import { FRAME_HEADER_LENGTH, parseFrameLayout } from "./frame_layout.js";

// Pixels are written four bytes at a time where the machine is little-endian
// (every machine a browser runs on, in practice), byte by byte elsewhere.
const LITTLE_ENDIAN = new Uint8Array(Uint32Array.of(1).buffer)[0] === 1;
const OPAQUE = 0xff000000;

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

// Every 15-bit colour (5-5-5, red highest) as a little-endian RGBA word.
let rgba555 = null;
function rgba555Table() {
  if (rgba555) return rgba555;
  rgba555 = new Uint32Array(1 << 15);
  for (let word = 0; word < 1 << 15; ++word) {
    rgba555[word] = OPAQUE | (expand5(word & 0x1f) << 16) | (expand5((word >> 5) & 0x1f) << 8) |
                    expand5((word >> 10) & 0x1f);
  }
  return rgba555;
}

function indexAt(row, x, bitCount, frame) {
  if (bitCount === 1) return (frame[row + (x >> 3)] >> (7 - (x & 7))) & 1;
  if (bitCount === 4) return (frame[row + (x >> 1)] >> ((x & 1) === 0 ? 4 : 0)) & 0x0f;
  return frame[row + x];
}

// Byte by byte: `out` is the row's first byte in `rgba`.
function decodeRowBytes(frame, row, layout, table, rgba, out) {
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

// Four bytes at a time: `out` is the row's first pixel in `pixels`, and
// `frameWords` the frame as 32-bit words when its rows lie on word bounds.
function decodeRowWords(frame, frameWords, row, layout, table32, pixels, out) {
  const { width, bitCount } = layout;
  if (bitCount === 32 && frameWords) {
    // Blue, green, red, unused: 0xXXRRGGBB read little-endian.
    for (let x = 0, p = row >> 2; x < width; ++x) {
      const v = frameWords[p + x];
      pixels[out + x] = OPAQUE | ((v & 0xff) << 16) | (v & 0xff00) | ((v >>> 16) & 0xff);
    }
  } else if (bitCount === 24 || bitCount === 32) {
    const size = bitCount / 8;
    for (let x = 0, p = row; x < width; ++x, p += size) {
      pixels[out + x] = OPAQUE | (frame[p] << 16) | (frame[p + 1] << 8) | frame[p + 2];
    }
  } else if (bitCount === 16) {
    const table = rgba555Table();
    for (let x = 0, p = row; x < width; ++x, p += 2) pixels[out + x] = table[(frame[p] | (frame[p + 1] << 8)) & 0x7fff];
  } else if (bitCount === 8) {
    for (let x = 0; x < width; ++x) pixels[out + x] = table32[frame[row + x]];
  } else {
    for (let x = 0; x < width; ++x) pixels[out + x] = table32[indexAt(row, x, bitCount, frame)];
  }
}

// Decodes rows firstY to endY (top-down, endY excluded) of `frame`, whose
// layout is `layout` (parseFrameLayout's), into `rgba`, the Uint8ClampedArray
// of the whole picture.
export function decodeFrameRows(frame, layout, rgba, firstY, endY) {
  const table = readColorTable(frame, layout.colorTableEntries);
  const rowAt = (y) => layout.pixelOffset + layout.stride * (layout.height - 1 - y);
  if (!LITTLE_ENDIAN || rgba.byteOffset % 4 !== 0) {
    for (let y = firstY; y < endY; ++y) decodeRowBytes(frame, rowAt(y), layout, table, rgba, y * layout.width * 4);
    return;
  }
  const pixels = new Uint32Array(rgba.buffer, rgba.byteOffset, rgba.length / 4);
  const table32 = new Uint32Array(table.buffer);
  // Rows start on word bounds within the frame (the header, the table and
  // each row are whole words); so do they in memory if the frame does.
  const frameWords = layout.bitCount === 32 && frame.byteOffset % 4 === 0 ?
    new Uint32Array(frame.buffer, frame.byteOffset, frame.length >> 2) : null;
  for (let y = firstY; y < endY; ++y) {
    decodeRowWords(frame, frameWords, rowAt(y), layout, table32, pixels, y * layout.width);
  }
}

// { image: { width, height, rgba } } with rgba a Uint8ClampedArray, or { error }
// for data that does not hold a valid frame. `into`, a picture of the same
// size, is written over instead of a new one.
export function decodeFrame(frame, into = null) {
  const parsed = parseFrameLayout(frame);
  if (parsed.error) return parsed;
  const layout = parsed.layout;
  const size = layout.width * layout.height * 4;
  const rgba = into && into.length === size ? into : new Uint8ClampedArray(size);
  decodeFrameRows(frame, layout, rgba, 0, layout.height);
  return { image: { width: layout.width, height: layout.height, rgba } };
}
