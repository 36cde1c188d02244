// The device's keyboard is a US layout: which key, with or without Shift,
// types a character there.

const VK_TAB = 0x09;
const VK_RETURN = 0x0d;
const VK_SPACE = 0x20;

// [virtual key, plain character, shifted character]
const SYMBOL_KEYS = [
  [0x30, "0", ")"], [0x31, "1", "!"], [0x32, "2", "@"], [0x33, "3", "#"], [0x34, "4", "$"],
  [0x35, "5", "%"], [0x36, "6", "^"], [0x37, "7", "&"], [0x38, "8", "*"], [0x39, "9", "("],
  [0xba, ";", ":"], [0xbb, "=", "+"], [0xbc, ",", "<"], [0xbd, "-", "_"], [0xbe, ".", ">"],
  [0xbf, "/", "?"], [0xc0, "`", "~"], [0xdb, "[", "{"], [0xdc, "\\", "|"], [0xdd, "]", "}"],
  [0xde, "'", "\""],
];

const STROKES = new Map();
for (const [virtualKey, plain, shifted] of SYMBOL_KEYS) {
  STROKES.set(plain.codePointAt(0), { virtualKey, shift: false });
  STROKES.set(shifted.codePointAt(0), { virtualKey, shift: true });
}
for (let letter = 0x41; letter <= 0x5a; ++letter) {
  STROKES.set(letter + 0x20, { virtualKey: letter, shift: false });
  STROKES.set(letter, { virtualKey: letter, shift: true });
}
STROKES.set(0x20, { virtualKey: VK_SPACE, shift: false });
STROKES.set(0x0a, { virtualKey: VK_RETURN, shift: false });
STROKES.set(0x0d, { virtualKey: VK_RETURN, shift: false });
STROKES.set(0x09, { virtualKey: VK_TAB, shift: false });

// { virtualKey, shift } for printable ASCII, Return for a line break and Tab
// for a tab (by code point); null for any other character.
export function keyStrokeFor(codePoint) {
  return STROKES.get(codePoint) ?? null;
}
