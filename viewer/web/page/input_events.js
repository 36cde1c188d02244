// The input events the page sends, built for each kind the device takes.

export const WM_KEYDOWN = 0x100;
export const WM_KEYUP = 0x101;
export const WM_MOUSEMOVE = 0x200;
export const WM_LBUTTONDOWN = 0x201;
export const WM_LBUTTONUP = 0x202;
export const WM_IME_CHAR = 0x286;

export function keyEvent(virtualKey, down) {
  return { message: down ? WM_KEYDOWN : WM_KEYUP, wParam: virtualKey };
}

// `message` is one of the WM_ pointer codes, at absolute x and y.
export function pointerEvent(message, x, y) {
  return { message, wParam: 0, x, y };
}

// The character's UTF-8 bytes (the device's code page), first byte in bits
// 8-15 and second in 0-7. The device reads at most two bytes, so only U+0001
// to U+07FF can travel: null for any other character.
export function characterEvent(codePoint) {
  if (codePoint <= 0 || codePoint >= 0x800) return null;
  const wParam = codePoint < 0x80 ? codePoint << 8 : ((0xc0 | (codePoint >> 6)) << 8) | (0x80 | (codePoint & 0x3f));
  return { message: WM_IME_CHAR, wParam };
}

// A screen pixel as the device's absolute pointer position, 0..65535 across
// the screen: the middle of the pixel, (pixel + 1/2) * 65536 / length.
export function absoluteAxis(pixel, screenLength) {
  if (screenLength <= 0) return 0;
  const clamped = Math.min(Math.max(Math.trunc(pixel), 0), screenLength - 1);
  return Math.min(Math.floor(((2 * clamped + 1) * 32768) / screenLength), 65535);
}
