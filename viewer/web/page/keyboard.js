// Keys and typed text as the device's input. A key that types a character
// goes by that character, whatever the layout: on the device's US keys where
// it has one, with Shift set as that key needs it whatever the person holds
// (German Shift+0 types "=", which is the US "=" key without Shift), else as
// a character event. Keys that type nothing (Enter, arrows, F-keys,
// modifiers) and combinations with Ctrl or Alt go by the key, pressed and
// released as the person does. CapsLock stays in the browser, which types
// the case.

import { characterEvent, keyEvent } from "./input_events.js";
import { keyStrokeFor } from "./us_keyboard.js";
import { VK_CONTROL, VK_MENU, VK_SHIFT, namedVirtualKey, virtualKeyAt } from "./virtual_keys.js";

const MODIFIERS = new Set([VK_SHIFT, VK_CONTROL, VK_MENU]);

// One character a key types, or null for a key name ("Enter", "Dead") or a control character.
function typedCharacter(key) {
  const characters = [...key];
  if (characters.length !== 1) return null;
  const codePoint = characters[0].codePointAt(0);
  return codePoint >= 0x20 && codePoint !== 0x7f ? codePoint : null;
}

// A combination with a letter or digit goes by what the key says (Ctrl+Z is
// undo on an AZERTY keyboard too), any other by the key's place.
function shortcutLetter(codePoint) {
  if (codePoint === null) return null;
  const character = String.fromCodePoint(codePoint);
  return /^[a-zA-Z0-9]$/.test(character) ? character.toUpperCase().codePointAt(0) : null;
}

export class Keyboard {
  constructor() {
    // Physical key (its code) to the virtual key it pressed on the device:
    // the release may report another character than the press did.
    this.held = new Map();
    // Modifiers the extra-keys bar holds down until the next key.
    this.latched = new Set();
  }

  // The events for a keydown, or null when the key is none of the device's
  // and what it types should come as text (dead keys, composition). `event`
  // has KeyboardEvent's key, code, ctrlKey, altKey, metaKey, and altGraph
  // for getModifierState("AltGraph"): AltGr only types another character.
  keyDown({ key, code, ctrlKey = false, altKey = false, metaKey = false, altGraph = false }) {
    const named = namedVirtualKey(key);
    if (named !== null) return this.#press(code || key, named);
    const character = typedCharacter(key);
    const combination =
        !altGraph && (ctrlKey || altKey || metaKey || this.latched.has(VK_CONTROL) || this.latched.has(VK_MENU));
    if (character !== null && !combination) return [...this.type(character), ...this.#unlatch()];
    if (!combination) return null;
    const virtualKey = shortcutLetter(character) ?? virtualKeyAt(code);
    return virtualKey === null ? null : this.#press(code || key, virtualKey);
  }

  keyUp({ key, code }) {
    const name = code || key;
    const virtualKey = this.held.get(name);
    if (virtualKey === undefined) return [];
    this.held.delete(name);
    // A combination made with the bar's modifiers ends with its key.
    return [keyEvent(virtualKey, false), ...(MODIFIERS.has(virtualKey) ? [] : this.#unlatch())];
  }

  // What types one character, by code point: its US key, with the
  // modifiers the device holds let go and Shift pressed as that key needs,
  // and put back after; or a character event; empty when the character
  // cannot travel.
  type(codePoint) {
    const stroke = keyStrokeFor(codePoint);
    if (!stroke) {
      const event = characterEvent(codePoint);
      return event ? [event] : [];
    }
    const holding = new Set([...this.held.values(), ...this.latched].filter((virtualKey) => MODIFIERS.has(virtualKey)));
    const wanted = new Set(stroke.shift ? [VK_SHIFT] : []);
    const letGo = [...holding].filter((virtualKey) => !wanted.has(virtualKey));
    const add = [...wanted].filter((virtualKey) => !holding.has(virtualKey));
    return [
      ...letGo.map((virtualKey) => keyEvent(virtualKey, false)), ...add.map((virtualKey) => keyEvent(virtualKey, true)),
      keyEvent(stroke.virtualKey, true), keyEvent(stroke.virtualKey, false),
      ...add.map((virtualKey) => keyEvent(virtualKey, false)), ...letGo.map((virtualKey) => keyEvent(virtualKey, true)),
    ];
  }

  // { events, unsendable }: text by the character road (composed text,
  // on-screen keyboards); characters beyond U+07FF cannot travel.
  text(text) {
    const events = [];
    let unsendable = "";
    for (const character of text) {
      const event = characterEvent(character.codePointAt(0));
      if (event) events.push(event);
      else unsendable += character;
    }
    return { events, unsendable };
  }

  // A key of the extra-keys bar: a modifier is held down until the next
  // key (pressed again, it lets go); any other key is pressed and released,
  // and lets go of the held modifiers.
  tap(virtualKey) {
    if (MODIFIERS.has(virtualKey)) {
      if (this.latched.delete(virtualKey)) return [keyEvent(virtualKey, false)];
      this.latched.add(virtualKey);
      return [keyEvent(virtualKey, true)];
    }
    return [keyEvent(virtualKey, true), keyEvent(virtualKey, false), ...this.#unlatch()];
  }

  // Several keys pressed in order and released in reverse, as Ctrl+Alt+Del.
  chord(virtualKeys) {
    const downs = virtualKeys.map((virtualKey) => keyEvent(virtualKey, true));
    const ups = [...virtualKeys].reverse().map((virtualKey) => keyEvent(virtualKey, false));
    return [...downs, ...ups, ...this.#unlatch()];
  }

  // The modifiers the bar holds, for the bar to show.
  latchedKeys() {
    return new Set(this.latched);
  }

  // Without the focus the page hears no releases: let go of every key it pressed.
  releaseAll() {
    const events = [...new Set([...this.held.values(), ...this.latched])].map((virtualKey) => keyEvent(virtualKey, false));
    this.held.clear();
    this.latched.clear();
    return events;
  }

  #press(name, virtualKey) {
    this.held.set(name, virtualKey);
    return [keyEvent(virtualKey, true)];
  }

  #unlatch() {
    const events = [...this.latched].map((virtualKey) => keyEvent(virtualKey, false));
    this.latched.clear();
    return events;
  }
}
