// Keys as people type them on their own layouts, and what the device, a US
// keyboard, makes of the events the page sends.
import assert from "node:assert/strict";
import { test } from "node:test";

import { Keyboard } from "../../../viewer/web/page/keyboard.js";
import { keyStrokeFor } from "../../../viewer/web/page/us_keyboard.js";

const VK_SHIFT = 0x10;
const VK_CONTROL = 0x11;
const VK_MENU = 0x12;
const NAMES = new Map([[VK_SHIFT, "Shift"], [VK_CONTROL, "Ctrl"], [VK_MENU, "Alt"], [0x2e, "Del"], [0x0d, "Enter"],
                       [0x26, "Up"], [0x09, "Tab"], [0x1b, "Esc"]]);

// The US keyboard's character for each virtual key, plain and shifted.
const US = new Map();
for (let codePoint = 0x20; codePoint < 0x7f; ++codePoint) {
  const stroke = keyStrokeFor(codePoint);
  US.set(`${stroke.virtualKey}/${stroke.shift}`, String.fromCodePoint(codePoint));
}

// What the device does with the events: the text typed, "[Ctrl+C]" for a
// combination or a key that types nothing, and the keys it still holds.
class UsDevice {
  constructor() {
    this.down = new Set();
    this.typed = "";
  }

  take(events) {
    for (const { message, wParam } of events) {
      if (message === 0x286) {
        const bytes = wParam & 0xff ? [wParam >> 8, wParam & 0xff] : [wParam >> 8];
        this.typed += Buffer.from(bytes).toString("utf8");
      } else if (message === 0x101) {
        assert.ok(this.down.delete(wParam), `released ${wParam.toString(16)} without pressing it`);
      } else if (message === 0x100) {
        this.down.add(wParam);
        if ([VK_SHIFT, VK_CONTROL, VK_MENU].includes(wParam)) continue;
        const held = [VK_CONTROL, VK_MENU].filter((key) => this.down.has(key));
        const plain = US.get(`${wParam}/${this.down.has(VK_SHIFT)}`);
        if (held.length === 0 && plain !== undefined) this.typed += plain;
        else this.typed += `[${[...held.map((key) => NAMES.get(key)), NAMES.get(wParam) ?? String.fromCodePoint(wParam)].join("+")}]`;
      }
    }
  }
}

// Browser keyboard events as "down"/"up" with KeyboardEvent fields; the
// modifier flags are those the browser reports with each event.
function play(sequence, keyboard = new Keyboard(), device = new UsDevice()) {
  for (const [type, fields] of sequence) {
    const events = type === "down" ? keyboard.keyDown(fields) : keyboard.keyUp(fields);
    if (events !== null) device.take(events);
  }
  return device;
}

const shift = { key: "Shift", code: "ShiftLeft", shiftKey: true };
const control = { key: "Control", code: "ControlLeft", ctrlKey: true };
const stroke = (fields) => [["down", fields], ["up", fields]];
const shifted = (fields) => [["down", shift], ...stroke({ ...fields, shiftKey: true }), ["up", shift]];

test("German keys type what their caps show, whatever Shift the person holds", () => {
  const cases = [
    ["Shift+0 is =", shifted({ key: "=", code: "Digit0" }), "="],
    ["Shift+7 is /", shifted({ key: "/", code: "Digit7" }), "/"],
    ["Shift+2 is a quotation mark", shifted({ key: "\"", code: "Digit2" }), "\""],
    ["Z sits where the US Y is", stroke({ key: "z", code: "KeyY" }), "z"],
    ["Shift+Z is a capital", shifted({ key: "Z", code: "KeyY" }), "Z"],
    ["ß is a character", stroke({ key: "ß", code: "Minus" }), "ß"],
    ["Shift+ä is a capital character", shifted({ key: "Ä", code: "Quote" }), "Ä"],
    ["# without Shift", stroke({ key: "#", code: "Backslash" }), "#"],
    // Windows reports AltGr as Ctrl and Alt besides.
    ["AltGr+Q is @", [["down", control], ["down", { key: "AltGraph", code: "AltRight", ctrlKey: true, altKey: true }],
                      ...stroke({ key: "@", code: "KeyQ", ctrlKey: true, altKey: true, altGraph: true }),
                      ["up", { key: "AltGraph", code: "AltRight" }], ["up", control]], "@"],
    ["Ctrl+C is a shortcut", [["down", control], ...stroke({ key: "c", code: "KeyC", ctrlKey: true }), ["up", control]],
     "[Ctrl+C]"],
    ["Enter", stroke({ key: "Enter", code: "Enter" }), "[Enter]"],
  ];
  for (const [what, sequence, typed] of cases) {
    const device = play(sequence);
    assert.equal(device.typed, typed, what);
    assert.deepEqual([...device.down], [], `${what}: nothing left held`);
  }
});

test("French keys type what their caps show", () => {
  const cases = [
    ["& without Shift", stroke({ key: "&", code: "Digit1" }), "&"],
    ["Shift+& is 1", shifted({ key: "1", code: "Digit1" }), "1"],
    ["é without Shift", stroke({ key: "é", code: "Digit2" }), "é"],
    ["Shift+é is 2", shifted({ key: "2", code: "Digit2" }), "2"],
    ["A sits where the US Q is", stroke({ key: "a", code: "KeyQ" }), "a"],
    ["Shift+! is §", shifted({ key: "§", code: "Slash" }), "§"],
    ["Shift+; is .", shifted({ key: ".", code: "Comma" }), "."],
    ["Ctrl+Z is undo, by the letter", [["down", control], ...stroke({ key: "z", code: "KeyW", ctrlKey: true }),
                                       ["up", control]], "[Ctrl+Z]"],
    ["Shift+Tab keeps Shift", [["down", shift], ...stroke({ key: "Tab", code: "Tab", shiftKey: true }), ["up", shift]],
     "[Tab]"],
  ];
  for (const [what, sequence, typed] of cases) {
    const device = play(sequence);
    assert.equal(device.typed, typed, what);
    assert.deepEqual([...device.down], [], `${what}: nothing left held`);
  }
});

test("a character typed with Shift held leaves Shift held for what follows", () => {
  const device = new UsDevice();
  const keyboard = new Keyboard();
  play([["down", shift], ...stroke({ key: "=", code: "Digit0", shiftKey: true })], keyboard, device);
  assert.equal(device.typed, "=");
  assert.deepEqual([...device.down], [VK_SHIFT], "Shift is down again after the =");
  play([["down", { key: "ArrowUp", code: "ArrowUp", shiftKey: true }]], keyboard, device);
  assert.deepEqual([...device.down].sort(), [VK_SHIFT, 0x26], "Shift+Up selects");
});

test("dead keys and composition are left to the text box", () => {
  const keyboard = new Keyboard();
  assert.equal(keyboard.keyDown({ key: "Dead", code: "BracketLeft" }), null);
  assert.equal(keyboard.keyDown({ key: "Process", code: "KeyA" }), null);
  assert.equal(keyboard.keyDown({ key: "CapsLock", code: "CapsLock" }), null, "the browser types the case");
  assert.deepEqual(keyboard.text("é7€"), { events: [{ message: 0x286, wParam: 0xc3a9 }, { message: 0x286, wParam: 0x3700 }],
                                          unsendable: "€" });
});

test("the bar's modifiers hold until the next key, and every held key is let go", () => {
  const device = new UsDevice();
  const keyboard = new Keyboard();
  device.take(keyboard.tap(VK_CONTROL));
  assert.deepEqual(keyboard.latchedKeys(), new Set([VK_CONTROL]));
  play(stroke({ key: "c", code: "KeyC" }), keyboard, device);
  assert.equal(device.typed, "[Ctrl+C]");
  assert.deepEqual([...device.down], [], "the combination let Ctrl go");
  device.take(keyboard.tap(VK_MENU));
  device.take(keyboard.tap(VK_MENU));
  assert.deepEqual([...device.down], [], "pressed again, a held modifier lets go");
  device.take(keyboard.chord([VK_CONTROL, VK_MENU, 0x2e]));
  assert.equal(device.typed, "[Ctrl+C][Ctrl+Alt+Del]");
  assert.deepEqual([...device.down], []);

  device.take(keyboard.tap(VK_SHIFT));
  play([["down", control], ["down", { key: "a", code: "KeyA", ctrlKey: true }]], keyboard, device);
  assert.deepEqual([...device.down].sort(), [VK_SHIFT, VK_CONTROL, 0x41]);
  device.take(keyboard.releaseAll());
  assert.deepEqual([...device.down], [], "released once each");
  assert.deepEqual(keyboard.releaseAll(), []);
});
