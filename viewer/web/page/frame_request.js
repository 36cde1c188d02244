// The record of a "B" command: which depth to capture at and how the reply is
// shaped. Fields: bitCount (1, 4, 8, 16, 24 or 32); outputBits (with 24 the
// output depth 1, 2, 4, 8 or 24, sign ignored; with 1, 4 or 8 negative asks
// for a grey table); compress, delta and newReference as 0 or 1.

export function frameRequest({ bitCount = 16, outputBits = 0, compress = 0, delta = 0, newReference = 0 } = {}) {
  return { bitCount, outputBits, compress: compress ? 1 : 0, delta: delta ? 1 : 0, newReference: newReference ? 1 : 0 };
}

// The depth value the device derives the compression unit from.
export function compressionDepth(request) {
  return request.bitCount === 24 ? request.outputBits : request.bitCount;
}
