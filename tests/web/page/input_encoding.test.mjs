// Typed characters and pointer positions travel as the desktop viewer sends them.
import assert from "node:assert/strict";
import { test } from "node:test";

import { absoluteAxis, eventsToType } from "../../../viewer/web/page/input_events.js";
import { encodeInputEvent } from "../../../viewer/web/page/request_encoding.js";
import { virtualKeyFor } from "../../../viewer/web/page/virtual_keys.js";
import { readJson } from "./device_frames.mjs";

const cases = readJson("input.json");

test("each character types as the same event bytes", () => {
  for (const [codePoint, hex] of cases.typing) {
    const bytes = eventsToType(codePoint).map((event) => Buffer.from(encodeInputEvent(event)).toString("hex"));
    assert.equal(bytes.join(""), hex, `U+${codePoint.toString(16)}`);
  }
});

test("pixels map to the same absolute positions", () => {
  for (const [pixel, length, absolute] of cases.axes) assert.equal(absoluteAxis(pixel, length), absolute);
});

test("browser keys name the device's virtual keys", () => {
  const table = [
    ["a", "KeyA", 0x41], ["A", "KeyA", 0x41], ["1", "Digit1", 0x31], ["!", "Digit1", 0x31],
    [";", "Semicolon", 0xba], [":", "Semicolon", 0xba], ["\"", "Quote", 0xde], ["Enter", "Enter", 0x0d],
    ["Enter", "NumpadEnter", 0x0d], ["Backspace", "Backspace", 0x08], ["Shift", "ShiftLeft", 0x10],
    ["ArrowUp", "ArrowUp", 0x26], ["F1", "F1", 0x70], ["F12", "F12", 0x7b], [" ", "Space", 0x20],
    ["1", "Numpad1", null], ["é", "Digit2", null], ["Dead", "BracketLeft", null], ["F13", "F13", null],
    ["Unidentified", "", null], ["€", "KeyE", null],
  ];
  for (const [key, code, virtualKey] of table) assert.equal(virtualKeyFor(key, code), virtualKey, `${key} ${code}`);
});
