// Touches as the device's stylus, without the surprises of a finger: a
// finger that moves soon after it lands drags the stylus, a tap taps, and a
// finger held still (a long press) holds the stylus still where it landed,
// however it moves after. A second finger makes a scroll gesture: the
// stylus is lifted, and moving both fingers presses arrow keys, one for
// each step the fingers travel (fingers moving up scroll the content down,
// as on a phone). Neither a long press nor two fingers ever drag.

import { keyEvent } from "./input_events.js";
import { VK_DOWN, VK_LEFT, VK_RIGHT, VK_UP } from "./virtual_keys.js";

export const LONG_PRESS_MS = 500;
// How far (CSS pixels) a finger may wander before it is moving, and how far
// two fingers travel for each arrow key.
export const SLOP_PIXELS = 10;
export const SCROLL_STEP_PIXELS = 40;

const BROWSER_TIMERS = {
  setTimer: (run, ms) => setTimeout(run, ms),
  clearTimer: (id) => clearTimeout(id),
};

export class TouchGestures {
  // `stylus`: a Stylus. `emit(events)` takes what the touches make,
  // including a long press's, which comes from a timer.
  constructor(stylus, emit, timers = BROWSER_TIMERS) {
    this.stylus = stylus;
    this.emit = emit;
    this.timers = timers;
    this.fingers = new Map(); // pointer id to its last page position
    this.mode = "idle"; // "idle", "pending", "dragging", "holding", "scrolling", "done"
    this.start = null; // { page, point, screen } where the first finger landed
    this.timer = null;
    this.scrolled = { x: 0, y: 0 };
  }

  // `page`: { x, y } in CSS pixels; `point`: { x, y } in device pixels.
  down(id, page, point, screen) {
    this.fingers.set(id, page);
    if (this.fingers.size === 1 && (this.mode === "idle" || this.mode === "done")) {
      this.mode = "pending";
      this.start = { page, point, screen };
      this.timer = this.timers.setTimer(() => this.#longPress(), LONG_PRESS_MS);
      return;
    }
    if (this.fingers.size === 2) {
      this.#cancelTimer();
      const events = this.stylus.letGo();
      this.mode = "scrolling";
      this.scrolled = { x: 0, y: 0 };
      if (events.length) this.emit(events);
    }
  }

  move(id, page, point, screen) {
    const before = this.fingers.get(id);
    if (before === undefined) return;
    this.fingers.set(id, page);
    if (this.mode === "scrolling") return this.#scroll((page.x - before.x) / 2, (page.y - before.y) / 2);
    if (this.mode === "pending") {
      if (Math.hypot(page.x - this.start.page.x, page.y - this.start.page.y) <= SLOP_PIXELS) return;
      this.#cancelTimer();
      this.mode = "dragging";
      this.emit([...this.stylus.press(this.start.point.x, this.start.point.y, this.start.screen),
                 ...this.stylus.move(point.x, point.y, screen)]);
      return;
    }
    if (this.mode === "dragging") this.emit(this.stylus.move(point.x, point.y, screen));
  }

  // A finger lifted or taken away (`cancelled`: the browser took it over).
  up(id, point, screen, cancelled = false) {
    if (!this.fingers.delete(id)) return;
    this.#cancelTimer();
    if (this.mode === "pending" && !cancelled) {
      this.emit([...this.stylus.press(this.start.point.x, this.start.point.y, this.start.screen),
                 ...this.stylus.release(point.x, point.y, screen)]);
    } else if (this.mode === "dragging") {
      this.emit(this.stylus.release(point.x, point.y, screen));
    } else if (this.mode === "holding") {
      this.emit(this.stylus.release(this.start.point.x, this.start.point.y, this.start.screen));
    }
    // What a gesture's fingers do until the last is lifted makes nothing.
    this.mode = this.fingers.size === 0 ? "idle" : "done";
  }

  // Every finger gone at once, as when the page loses the focus.
  reset() {
    this.#cancelTimer();
    this.fingers.clear();
    this.mode = "idle";
  }

  #longPress() {
    this.timer = null;
    if (this.mode !== "pending") return;
    this.mode = "holding";
    this.emit(this.stylus.press(this.start.point.x, this.start.point.y, this.start.screen));
  }

  #scroll(dx, dy) {
    this.scrolled.x += dx;
    this.scrolled.y += dy;
    const events = [];
    for (const [axis, forward, backward] of [["y", VK_UP, VK_DOWN], ["x", VK_LEFT, VK_RIGHT]]) {
      while (Math.abs(this.scrolled[axis]) >= SCROLL_STEP_PIXELS) {
        const sign = Math.sign(this.scrolled[axis]);
        // Fingers moving down pull the content down: what is above comes into view.
        const virtualKey = sign > 0 ? forward : backward;
        events.push(keyEvent(virtualKey, true), keyEvent(virtualKey, false));
        this.scrolled[axis] -= sign * SCROLL_STEP_PIXELS;
      }
    }
    if (events.length) this.emit(events);
  }

  #cancelTimer() {
    if (this.timer === null) return;
    this.timers.clearTimer(this.timer);
    this.timer = null;
  }
}
