// Pointer events (mouse, pen or a touch the gestures let through) as the
// device's stylus: a press puts it down, moves while pressed drag it, a
// release lifts it. Each press and release goes as it happens, so a double
// click is two clicks, as the person made them. Positions are in device
// pixels; the events carry the device's absolute pointer space.

import { WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEMOVE, absoluteAxis, pointerEvent } from "./input_events.js";

export class Stylus {
  constructor() {
    this.down = false;
    this.last = { x: 0, y: 0 };
  }

  // Each returns the events for the device. `screen` is { width, height }.
  press(x, y, screen) {
    this.down = true;
    return [this.#at(WM_LBUTTONDOWN, x, y, screen)];
  }

  move(x, y, screen) {
    return this.down ? [this.#at(WM_MOUSEMOVE, x, y, screen)] : [];
  }

  release(x, y, screen) {
    if (!this.down) return [];
    this.down = false;
    return [this.#at(WM_LBUTTONUP, x, y, screen)];
  }

  // Lifts a stylus left down, where it last was: the page will hear no release.
  letGo() {
    if (!this.down) return [];
    this.down = false;
    return [pointerEvent(WM_LBUTTONUP, this.last.x, this.last.y)];
  }

  #at(message, x, y, screen) {
    this.last = { x: absoluteAxis(x, screen.width), y: absoluteAxis(y, screen.height) };
    return pointerEvent(message, this.last.x, this.last.y);
  }
}
