// The keys' field has the focus while keys come and rests after: a resting
// field blinks no caret, which would have the browser draw a still page.
import assert from "node:assert/strict";
import { test } from "node:test";

import { KEYS_REST_MS, KeyFocus } from "../../../viewer/web/page/key_focus.js";

// A field and the document's focus, and timers on a fake clock.
function setUp() {
  const state = { focused: null, time: 0, timers: new Map(), ids: 0 };
  const field = {
    focus: () => {
      state.focused = field;
    },
    blur: () => {
      if (state.focused === field) state.focused = null;
    },
  };
  const timers = {
    setTimer: (run, ms) => {
      state.timers.set(++state.ids, { at: state.time + ms, run });
      return state.ids;
    },
    clearTimer: (id) => state.timers.delete(id),
  };
  const advance = (ms) => {
    const until = state.time + ms;
    for (;;) {
      const due = [...state.timers].filter(([, t]) => t.at <= until).sort((a, b) => a[1].at - b[1].at)[0];
      if (!due) break;
      state.timers.delete(due[0]);
      state.time = due[1].at;
      due[1].run();
    }
    state.time = until;
  };
  const focus = new KeyFocus(field, { timers, activeElement: () => state.focused });
  return { state, field, focus, advance };
}

test("the field rests once keys stop, and takes the focus back at the next key", () => {
  const { state, field, focus, advance } = setUp();
  focus.take();
  assert.equal(state.focused, field);
  advance(KEYS_REST_MS - 1);
  focus.active();
  advance(KEYS_REST_MS - 1);
  assert.equal(state.focused, field, "keys keep it awake");
  advance(1);
  assert.equal(state.focused, null, "rests after keys stopped");
  focus.active();
  assert.equal(state.focused, field, "a key wakes it");
});

test("the keyboard asked for, or a composition under way, keeps the focus", () => {
  const { state, field, focus, advance } = setUp();
  focus.take({ keep: true });
  focus.active();
  advance(10 * KEYS_REST_MS);
  assert.equal(state.focused, field, "the keyboard button's focus stays");
  focus.take();
  focus.setComposing(true);
  advance(10 * KEYS_REST_MS);
  assert.equal(state.focused, field, "a composition keeps it");
  focus.setComposing(false);
  advance(KEYS_REST_MS);
  assert.equal(state.focused, null);
});

test("a field that lost the focus elsewhere is not blurred from there", () => {
  const { state, focus, advance } = setUp();
  focus.take();
  const other = {};
  state.focused = other;  // the paste box took it
  advance(KEYS_REST_MS);
  assert.equal(state.focused, other);
});
