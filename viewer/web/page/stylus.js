// Pointer events (mouse, pen or touch) as the device's stylus: a press puts it
// down, moves while pressed drag it, a release lifts it, and a second press
// soon after and near the first is a double tap, which lifts the stylus
// itself. Positions are in device pixels; the events carry the device's
// absolute pointer space.

import { WM_LBUTTONDBLCLK, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEMOVE, absoluteAxis, pointerEvent } from "./input_events.js";

const DOUBLE_TAP_MS = 500;
const DOUBLE_TAP_PIXELS = 8;

export class Stylus {
  constructor() {
    this.mode = "up"; // "up", "down" or "doubleTapped"
    this.last = { x: 0, y: 0 };
    this.lastPress = null;
  }

  // Each returns the events for the device. `screen` is { width, height }.
  press(x, y, time, screen) {
    const previous = this.lastPress;
    const double = previous !== null && this.mode === "up" && time - previous.time <= DOUBLE_TAP_MS &&
                   Math.abs(x - previous.x) <= DOUBLE_TAP_PIXELS && Math.abs(y - previous.y) <= DOUBLE_TAP_PIXELS;
    this.lastPress = double ? null : { x, y, time };
    this.mode = double ? "doubleTapped" : "down";
    return [this.#at(double ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, x, y, screen)];
  }

  move(x, y, screen) {
    return this.mode === "down" ? [this.#at(WM_MOUSEMOVE, x, y, screen)] : [];
  }

  release(x, y, screen) {
    const wasDown = this.mode === "down";
    this.mode = "up";
    return wasDown ? [this.#at(WM_LBUTTONUP, x, y, screen)] : [];
  }

  // Lifts a stylus left down, where it last was: the page will hear no release.
  letGo() {
    const wasDown = this.mode === "down";
    this.mode = "up";
    return wasDown ? [pointerEvent(WM_LBUTTONUP, this.last.x, this.last.y)] : [];
  }

  #at(message, x, y, screen) {
    this.last = { x: absoluteAxis(x, screen.width), y: absoluteAxis(y, screen.height) };
    return pointerEvent(message, this.last.x, this.last.y);
  }
}
