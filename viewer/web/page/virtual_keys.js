// The device's virtual-key codes, and which of them a browser key names.
// Letters and digits are their upper-case ASCII codes.

export const VK_BACK = 0x08;
export const VK_TAB = 0x09;
export const VK_RETURN = 0x0d;
export const VK_SHIFT = 0x10;
export const VK_CONTROL = 0x11;
export const VK_MENU = 0x12;
export const VK_ESCAPE = 0x1b;
export const VK_SPACE = 0x20;
export const VK_PRIOR = 0x21;
export const VK_NEXT = 0x22;
export const VK_END = 0x23;
export const VK_HOME = 0x24;
export const VK_LEFT = 0x25;
export const VK_UP = 0x26;
export const VK_RIGHT = 0x27;
export const VK_DOWN = 0x28;
export const VK_INSERT = 0x2d;
export const VK_DELETE = 0x2e;
export const VK_F1 = 0x70;

// The punctuation keys of a US keyboard.
export const VK_OEM_1 = 0xba; // ; :
export const VK_OEM_PLUS = 0xbb; // = +
export const VK_OEM_COMMA = 0xbc; // , <
export const VK_OEM_MINUS = 0xbd; // - _
export const VK_OEM_PERIOD = 0xbe; // . >
export const VK_OEM_2 = 0xbf; // / ?
export const VK_OEM_3 = 0xc0; // ` ~
export const VK_OEM_4 = 0xdb; // [ {
export const VK_OEM_5 = 0xdc; // \ |
export const VK_OEM_6 = 0xdd; // ] }
export const VK_OEM_7 = 0xde; // ' "

const NAMED_KEYS = new Map([
  ["Backspace", VK_BACK], ["Tab", VK_TAB], ["Enter", VK_RETURN], ["Shift", VK_SHIFT],
  ["Control", VK_CONTROL], ["Alt", VK_MENU], ["Escape", VK_ESCAPE],
  ["PageUp", VK_PRIOR], ["PageDown", VK_NEXT], ["End", VK_END], ["Home", VK_HOME],
  ["ArrowLeft", VK_LEFT], ["ArrowUp", VK_UP], ["ArrowRight", VK_RIGHT], ["ArrowDown", VK_DOWN],
  ["Insert", VK_INSERT], ["Delete", VK_DELETE],
]);

// The virtual key of a key that types no character (Enter, arrows, F-keys,
// modifiers), by its KeyboardEvent `key`, or null.
export function namedVirtualKey(key) {
  if (NAMED_KEYS.has(key)) return NAMED_KEYS.get(key);
  const fKey = /^F([1-9]|1[0-2])$/.exec(key);
  return fKey ? VK_F1 + Number(fKey[1]) - 1 : null;
}

// The US key at a KeyboardEvent `code` (the key's place, whatever the
// layout), for combinations such as Ctrl+C; null for a place with none.
const PLACES = new Map([
  ["Semicolon", VK_OEM_1], ["Equal", VK_OEM_PLUS], ["Comma", VK_OEM_COMMA], ["Minus", VK_OEM_MINUS],
  ["Period", VK_OEM_PERIOD], ["Slash", VK_OEM_2], ["Backquote", VK_OEM_3], ["BracketLeft", VK_OEM_4],
  ["Backslash", VK_OEM_5], ["BracketRight", VK_OEM_6], ["Quote", VK_OEM_7], ["Space", VK_SPACE],
]);
export function virtualKeyAt(code) {
  const place = /^(?:Key([A-Z])|Digit([0-9]))$/.exec(code);
  if (place) return (place[1] ?? place[2]).codePointAt(0);
  return PLACES.get(code) ?? null;
}
