// Pasted text goes through the character road, a piece at a time, cut at
// the cap, with its progress told.
import assert from "node:assert/strict";
import { test } from "node:test";

import { LONGEST_PASTE, Paste, pasteEvents } from "../../../viewer/web/page/paste.js";

test("line breaks and tabs are keys, other characters character events", () => {
  const { pieces, unsendable } = pasteEvents("a=\r\nB\tß\r€");
  assert.deepEqual(pieces, [
    [{ message: 0x286, wParam: 0x6100 }], [{ message: 0x286, wParam: 0x3d00 }],
    [{ message: 0x100, wParam: 0x0d }, { message: 0x101, wParam: 0x0d }], [{ message: 0x286, wParam: 0x4200 }],
    [{ message: 0x100, wParam: 0x09 }, { message: 0x101, wParam: 0x09 }], [{ message: 0x286, wParam: 0xc39f }],
    [{ message: 0x100, wParam: 0x0d }, { message: 0x101, wParam: 0x0d }],
  ]);
  assert.equal(unsendable, "€");
});

test("a long paste is cut at the cap and goes a piece at a time, each answered before the next", async () => {
  const sent = [];
  const progress = [];
  let answering = 0;
  const paste = new Paste(async (events) => {
    assert.equal(answering, 0, "a piece goes only once the one before is answered");
    answering += 1;
    sent.push(...events);
    await Promise.resolve();
    answering -= 1;
  }, (typed, total) => progress.push([typed, total]));
  const done = await paste.type("x".repeat(LONGEST_PASTE + 10));
  assert.deepEqual(done, { typed: LONGEST_PASTE, total: LONGEST_PASTE, cut: true, unsendable: "" });
  assert.equal(sent.length, LONGEST_PASTE);
  assert.ok(progress.length > 2, "progress is told along the way");
  assert.deepEqual(progress[0], [0, LONGEST_PASTE]);
  assert.deepEqual(progress.at(-1), [LONGEST_PASTE, LONGEST_PASTE]);
  for (let i = 1; i < progress.length; ++i) assert.ok(progress[i][0] > progress[i - 1][0], "progress only grows");
});

test("a cancelled paste stops after the piece under way, and a lost connection ends it", async () => {
  let pieces = 0;
  const paste = new Paste(async () => {
    pieces += 1;
    paste.cancel();
  }, () => {});
  const done = await paste.type("y".repeat(1000));
  assert.equal(pieces, 1);
  assert.ok(done.typed > 0 && done.typed < 1000);

  const lost = new Paste(() => Promise.reject(new Error("connection closed")), () => {});
  await assert.rejects(lost.type("some text"), /connection closed/);
});
