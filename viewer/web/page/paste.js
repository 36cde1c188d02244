// Pasted text typed on the device through the character road, a piece at a
// time so that the page can show how far it has come: line breaks as
// Return, tabs as Tab, other characters as character events.

import { characterEvent, keyEvent } from "./input_events.js";
import { VK_RETURN, VK_TAB } from "./virtual_keys.js";

// More than this is cut: a page typing for minutes is no paste.
export const LONGEST_PASTE = 4096;
const CHARACTERS_A_PIECE = 64;

// The events for each character of `text`, and those that cannot travel
// (beyond U+07FF, the character road's limit).
export function pasteEvents(text) {
  const pieces = [];
  let unsendable = "";
  for (const character of text.replace(/\r\n?/g, "\n")) {
    if (character === "\n" || character === "\t") {
      const virtualKey = character === "\n" ? VK_RETURN : VK_TAB;
      pieces.push([keyEvent(virtualKey, true), keyEvent(virtualKey, false)]);
      continue;
    }
    const event = characterEvent(character.codePointAt(0));
    if (event) pieces.push([event]);
    else unsendable += character;
  }
  return { pieces, unsendable };
}

export class Paste {
  // `send(events)` sends and resolves once the device has answered them;
  // `onProgress(typed, total)` follows each piece.
  constructor(send, onProgress) {
    this.send = send;
    this.onProgress = onProgress;
    this.cancelled = false;
  }

  // Types `text` (its first LONGEST_PASTE characters); resolves with
  // { typed, total, cut, unsendable } when done or cancelled.
  async type(text) {
    const characters = [...text];
    const cut = characters.length > LONGEST_PASTE;
    const { pieces, unsendable } = pasteEvents(characters.slice(0, LONGEST_PASTE).join(""));
    let typed = 0;
    this.onProgress(typed, pieces.length);
    while (typed < pieces.length && !this.cancelled) {
      const piece = pieces.slice(typed, typed + CHARACTERS_A_PIECE);
      await this.send(piece.flat());
      typed += piece.length;
      this.onProgress(typed, pieces.length);
    }
    return { typed, total: pieces.length, cut, unsendable };
  }

  cancel() {
    this.cancelled = true;
  }
}
