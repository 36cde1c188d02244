// Asks for one frame after another, as the desktop viewer does: each a
// compressed difference from the frame before, with a new reference first on
// every connection and whenever the screen's size or the depth changes, or a
// difference leaves no readable frame. Queued input goes out before each
// frame request.

import { DeviceError } from "./device_client.js";
import { decodeFrame } from "./frame_decoder.js";
import { parseFrameLayout } from "./frame_layout.js";
import { frameRequest } from "./frame_request.js";
import { FrameState, Update } from "./frame_state.js";
import { WM_MOUSEMOVE } from "./input_events.js";

export class FrameFeed {
  // `client`: a DeviceClient on a fresh connection; `depth`: { bitCount, outputBits }.
  constructor(client, depth) {
    this.client = client;
    this.depth = depth;
    this.state = new FrameState();
    this.needReference = true;
    this.shown = null;
    this.input = [];
  }

  // A quick drag sends only the newest position.
  send(event) {
    const last = this.input[this.input.length - 1];
    if (last && last.message === WM_MOUSEMOVE && event.message === WM_MOUSEMOVE) this.input.pop();
    this.input.push(event);
  }

  setDepth(depth) {
    this.depth = depth;
    this.needReference = true;
  }

  // One round: the queued input, then one frame. Resolves to { picture,
  // wireBytes, frameBytes } with picture null when the screen did not change;
  // rejects with DeviceError when the device fails.
  async step() {
    for (const event of this.input.splice(0)) await this.client.sendInput(event);
    const request = frameRequest({ ...this.depth, compress: 1, delta: 1, newReference: this.needReference });
    const { payload, wireBytes } = await this.client.requestFrame(request);
    const applied = this.state.apply(request, payload);
    if (applied.error) throw new DeviceError(applied.error);
    if (this.needReference && payload.length === 0) {
      throw new DeviceError(`the device sent no frame (it could not capture at ${request.bitCount} bits)`);
    }
    this.needReference = false;
    const picture = applied.update === Update.UNCHANGED ? null : this.#picture(applied.update);
    return { picture, wireBytes, frameBytes: this.state.frame.length };
  }

  #picture(update) {
    const parsed = parseFrameLayout(this.state.frame);
    if (parsed.error) {
      // A device that could not copy its stored frame answers a difference
      // with the whole frame; XORed in, it leaves no frame. Start over.
      if (update !== Update.DIFFERENCE) throw new DeviceError(parsed.error);
      this.needReference = true;
      return null;
    }
    const { width, height, bitCount } = parsed.layout;
    if (this.shown && (this.shown.width !== width || this.shown.height !== height || this.shown.bitCount !== bitCount)) {
      this.needReference = true;
    }
    this.shown = { width, height, bitCount };
    const decoded = decodeFrame(this.state.frame);
    if (decoded.error) throw new DeviceError(decoded.error);
    return decoded.image;
  }
}
