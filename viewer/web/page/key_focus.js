// The hidden field the keys go through blinks a caret while it has the
// focus, and a blinking caret has the browser draw twice a second even on a
// still screen. So the field takes the focus while keys come and gives it
// back once they have rested, unless the keyboard was asked for (a touch
// keyboard then stays up) or a composition is under way. A key pressed while
// it rests still reaches the device, since the page hears keys wherever the
// focus is, and gives the field the focus back.

export const KEYS_REST_MS = 3000;

const BROWSER_TIMERS = {
  setTimer: (run, ms) => setTimeout(run, ms),
  clearTimer: (id) => clearTimeout(id),
};

export class KeyFocus {
  // `field`: the element keys go through (focus(), blur(), and the
  // document's activeElement tells whether it has the focus).
  constructor(field, { timers = BROWSER_TIMERS, activeElement = () => document.activeElement } = {}) {
    this.field = field;
    this.timers = timers;
    this.activeElement = activeElement;
    this.timer = null;
    this.kept = false;
    this.composing = false;
  }

  // Gives the field the focus. `keep`: until the next take, it does not rest
  // (the keyboard button: a touch keyboard stays up).
  take({ keep = false } = {}) {
    this.kept = keep;
    if (this.activeElement() !== this.field) this.field.focus({ preventScroll: true });
    this.#restLater();
  }

  // A key or typed text: the field keeps the focus a while longer, and has
  // it back if it was resting.
  active() {
    this.take({ keep: this.kept });
  }

  setComposing(composing) {
    this.composing = composing;
    this.#restLater();
  }

  #restLater() {
    if (this.timer !== null) this.timers.clearTimer(this.timer);
    this.timer = this.timers.setTimer(() => {
      this.timer = null;
      if (this.kept || this.composing) return;
      if (this.activeElement() === this.field) this.field.blur();
    }, KEYS_REST_MS);
  }
}
