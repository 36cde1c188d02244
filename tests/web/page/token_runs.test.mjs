// The token stream's fast paths (zero runs skipped, word-wide runs, short
// runs in a loop, expansion over spare bytes, a difference XORed in where it
// lies) give exactly what the plain reading of the tokens gives.
import assert from "node:assert/strict";
import { test } from "node:test";

import { decodeTokenStream, xorTokenStream } from "../../../viewer/web/page/token_stream.js";

// The tokens read one unit and one byte at a time.
function plainExpansion(stream, unit) {
  const out = [];
  for (let pos = 0; pos < stream.length;) {
    const count = ((stream[pos] << 24) | (stream[pos + 1] << 16)) >> 16;
    pos += 2;
    if (count > 0) {
      for (let i = 0; i < count; ++i) for (let u = 0; u < unit; ++u) out.push(stream[pos + u]);
      pos += unit;
    } else {
      for (let i = 0; i < -count; ++i) out.push(stream[pos + i]);
      pos -= count;
    }
  }
  return Uint8Array.from(out);
}

function random(seed) {
  let s = seed;
  return (n) => {
    s = (s * 1103515245 + 12345) & 0x7fffffff;
    return Math.floor((s / 0x80000000) * n);
  };
}

// Zero runs, one-byte runs, patterned runs, short and long, and literals of
// any length, so that runs fall on and off word bounds.
function randomStream(next, unit, tokens) {
  const out = [];
  for (let t = 0; t < tokens; ++t) {
    const kind = next(5);
    if (kind === 4) {
      const length = 1 + next(unit === 1 ? 90 : 9);
      out.push(((-length) >> 8) & 0xff, -length & 0xff);
      for (let i = 0; i < length; ++i) out.push(next(256));
    } else {
      const count = 1 + (next(8) === 0 ? next(4096) : next(20));
      out.push(count >> 8, count & 0xff);
      for (let u = 0; u < unit; ++u) out.push(kind === 0 ? 0 : kind === 1 ? 0x5a : next(256));
    }
  }
  return Uint8Array.from(out);
}

test("the expansion is the plain reading of the tokens, also over spare bytes", () => {
  const next = random(11);
  for (const unit of [1, 2, 3, 4]) {
    for (let round = 0; round < 40; ++round) {
      const stream = randomStream(next, unit, 1 + next(60));
      const expected = plainExpansion(stream, unit);
      assert.deepEqual(decodeTokenStream(stream, unit).bytes, expected, `unit ${unit}, round ${round}`);
      const spare = new Uint8Array(expected.length).fill(0xee);
      const over = decodeTokenStream(stream, unit, undefined, spare).bytes;
      assert.equal(over, spare, "the spare bytes are used");
      assert.deepEqual(over, expected, `unit ${unit}, round ${round}, over spare bytes`);
    }
  }
});

test("a difference XORed in where it lies changes what the expansion XORed in changes", () => {
  const next = random(5);
  for (const unit of [1, 2, 3, 4]) {
    for (let round = 0; round < 40; ++round) {
      const stream = randomStream(next, unit, 1 + next(60));
      const expansion = plainExpansion(stream, unit);
      const target = new Uint8Array(expansion.length);
      for (let i = 0; i < target.length; ++i) target[i] = (i * 73 + round) & 0xff;
      const expected = target.map((value, i) => value ^ expansion[i]);
      const before = target.slice();
      const { changed } = xorTokenStream(stream, unit, target);
      assert.deepEqual(target, expected, `unit ${unit}, round ${round}`);
      for (let i = 0; i < target.length; ++i) {
        if (target[i] !== before[i]) assert.ok(i >= changed.first && i < changed.end, `byte ${i} outside the span`);
      }
    }
  }
  // Another length, or a damaged stream, leaves the target as it was.
  const target = Uint8Array.of(1, 2, 3, 4);
  assert.deepEqual(xorTokenStream(Uint8Array.of(0x00, 0x03, 7), 1, target), { length: 3 });
  assert.match(xorTokenStream(Uint8Array.of(0x00, 0x04), 1, target).error, /cut short/);
  assert.deepEqual(target, Uint8Array.of(1, 2, 3, 4));
  assert.deepEqual(xorTokenStream(Uint8Array.of(0x00, 0x04, 0), 1, target).changed, { first: 0, end: 0 });
});
