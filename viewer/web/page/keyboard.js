// Keys and typed text as the device's input, as the desktop viewer sends
// them: a key with a virtual-key code goes as its press and release; typed
// text that no such key sent (other layouts' characters, AltGr combinations,
// keypad digits, composed text, an on-screen keyboard's letters) goes as
// character events.

import { characterEvent, keyEvent } from "./input_events.js";
import { virtualKeyFor } from "./virtual_keys.js";

export class Keyboard {
  constructor() {
    // Physical key to the virtual key it pressed: a release may report
    // another character than its press did (Shift let go first).
    this.held = new Map();
  }

  // The events for a keydown, or null when the key is no device key and its
  // text should come as typed text. With AltGr a key types another
  // character than its own: that one goes as text.
  keyDown(key, code, altGraph) {
    const virtualKey = altGraph ? null : virtualKeyFor(key, code);
    if (virtualKey === null) return null;
    this.held.set(code || key, virtualKey);
    return [keyEvent(virtualKey, true)];
  }

  keyUp(key, code) {
    const name = code || key;
    const virtualKey = this.held.get(name);
    if (virtualKey === undefined) return [];
    this.held.delete(name);
    return [keyEvent(virtualKey, false)];
  }

  // { events, unsendable }: characters beyond U+07FF cannot travel.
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

  // Without the focus the page hears no releases: let go of every held key.
  releaseAll() {
    const events = [...new Set(this.held.values())].map((virtualKey) => keyEvent(virtualKey, false));
    this.held.clear();
    return events;
  }
}
