// Typed characters and pointer positions travel as the desktop viewer sends them.
import assert from "node:assert/strict";
import { test } from "node:test";

import { absoluteAxis } from "../../../viewer/web/page/input_events.js";
import { Keyboard } from "../../../viewer/web/page/keyboard.js";
import { encodeInputEvent } from "../../../viewer/web/page/request_encoding.js";
import { namedVirtualKey, virtualKeyAt } from "../../../viewer/web/page/virtual_keys.js";
import { readJson } from "./device_frames.mjs";

const cases = readJson("input.json");

test("each character types as the same event bytes", () => {
  for (const [codePoint, hex] of cases.typing) {
    const bytes = new Keyboard().type(codePoint).map((event) => Buffer.from(encodeInputEvent(event)).toString("hex"));
    assert.equal(bytes.join(""), hex, `U+${codePoint.toString(16)}`);
  }
});

test("pixels map to the same absolute positions", () => {
  for (const [pixel, length, absolute] of cases.axes) assert.equal(absoluteAxis(pixel, length), absolute);
});

test("browser keys name the device's virtual keys, by name or by place", () => {
  const named = [
    ["Enter", 0x0d], ["Backspace", 0x08], ["Shift", 0x10], ["Control", 0x11], ["Alt", 0x12], ["Escape", 0x1b],
    ["ArrowUp", 0x26], ["F1", 0x70], ["F12", 0x7b], ["F13", null], ["CapsLock", null], ["Dead", null],
    ["a", null], ["Unidentified", null],
  ];
  for (const [key, virtualKey] of named) assert.equal(namedVirtualKey(key), virtualKey, key);
  const places = [
    ["KeyA", 0x41], ["KeyZ", 0x5a], ["Digit0", 0x30], ["Digit9", 0x39], ["Semicolon", 0xba], ["Quote", 0xde],
    ["Space", 0x20], ["Numpad1", null], ["IntlBackslash", null], ["", null], ["Keya", null],
  ];
  for (const [code, virtualKey] of places) assert.equal(virtualKeyAt(code), virtualKey, code);
});
