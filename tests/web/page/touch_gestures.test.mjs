// Fingers on the canvas: taps and quick drags work the stylus; a long press
// holds it still and two fingers scroll by keys, and neither ever drags.
import assert from "node:assert/strict";
import { test } from "node:test";

import { Stylus } from "../../../viewer/web/page/stylus.js";
import { LONG_PRESS_MS, SCROLL_STEP_PIXELS, TouchGestures } from "../../../viewer/web/page/touch_gestures.js";

const screen = { width: 100, height: 100 };
const WM_MOUSEMOVE = 0x200;
const WM_LBUTTONDOWN = 0x201;
const WM_LBUTTONUP = 0x202;

// Timers that run only when the test says; the events as message names.
function touchScreen() {
  const timers = new Map();
  let next = 0;
  const sent = [];
  const gestures = new TouchGestures(new Stylus(), (events) => sent.push(...events), {
    setTimer: (run, ms) => {
      timers.set(++next, { run, ms });
      return next;
    },
    clearTimer: (id) => timers.delete(id),
  });
  const passTime = (ms) => {
    for (const [id, timer] of [...timers]) {
      if (timer.ms > ms) continue;
      timers.delete(id);
      timer.run();
    }
  };
  const at = (x, y) => [{ x, y }, { x, y }, screen];
  const messages = () => sent.splice(0).map((event) => (event.message === 0x100 || event.message === 0x101
                                                             ? `${event.message === 0x100 ? "down" : "up"} ${event.wParam}`
                                                             : event.message));
  return { gestures, passTime, at, messages };
}

test("a tap is a click where the finger landed", () => {
  const { gestures, at, messages } = touchScreen();
  gestures.down(1, ...at(10, 10));
  gestures.move(1, ...at(12, 11));
  assert.deepEqual(messages(), [], "nothing before the finger moves or lifts");
  gestures.up(1, ...at(12, 11).slice(1));
  assert.deepEqual(messages(), [WM_LBUTTONDOWN, WM_LBUTTONUP]);
});

test("a finger that moves at once drags the stylus", () => {
  const { gestures, at, messages } = touchScreen();
  gestures.down(1, ...at(10, 10));
  gestures.move(1, ...at(40, 10));
  gestures.move(1, ...at(60, 10));
  gestures.up(1, ...at(60, 10).slice(1));
  assert.deepEqual(messages(), [WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_MOUSEMOVE, WM_LBUTTONUP]);
});

test("a long press holds the stylus still, however the finger moves after", () => {
  const { gestures, passTime, at, messages } = touchScreen();
  gestures.down(1, ...at(10, 10));
  passTime(LONG_PRESS_MS);
  assert.deepEqual(messages(), [WM_LBUTTONDOWN]);
  gestures.move(1, ...at(60, 60));
  gestures.up(1, ...at(60, 60).slice(1));
  assert.deepEqual(messages(), [WM_LBUTTONUP], "no move: a long press is no drag");
});

test("two fingers scroll by arrow keys and never drag", () => {
  const { gestures, at, messages } = touchScreen();
  gestures.down(1, ...at(10, 50));
  gestures.down(2, ...at(30, 50));
  // Both fingers up by two steps: the content scrolls down.
  for (let y = 50; y >= 50 - 2 * SCROLL_STEP_PIXELS; y -= 10) {
    gestures.move(1, ...at(10, y));
    gestures.move(2, ...at(30, y));
  }
  assert.deepEqual(messages(), ["down 40", "up 40", "down 40", "up 40"]);
  gestures.move(1, ...at(10 + SCROLL_STEP_PIXELS * 2, 0));
  assert.deepEqual(messages(), ["down 37", "up 37"], "one finger right by two steps: the midpoint by one");
  gestures.up(2, ...at(30, 0).slice(1));
  gestures.move(1, ...at(90, 90));
  gestures.up(1, ...at(90, 90).slice(1));
  assert.deepEqual(messages(), [], "the finger left over makes nothing");
});

test("a second finger during a drag lifts the stylus", () => {
  const { gestures, at, messages } = touchScreen();
  gestures.down(1, ...at(10, 10));
  gestures.move(1, ...at(50, 10));
  gestures.down(2, ...at(70, 70));
  gestures.move(1, ...at(55, 10));
  gestures.up(1, ...at(55, 10).slice(1));
  gestures.up(2, ...at(70, 70).slice(1));
  assert.deepEqual(messages(), [WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP]);
});
