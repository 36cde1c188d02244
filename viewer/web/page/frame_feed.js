// Asks for one frame after another, as the desktop viewer does: each a
// compressed difference from the frame before, with a new reference first on
// every connection and whenever the screen's size or the depth changes, or a
// difference leaves no readable frame. Queued input goes out before each
// frame request.

import { DeviceError } from "./device_client.js";
import { decodeFrame, decodeFrameRows } from "./frame_decoder.js";
import { parseFrameLayout } from "./frame_layout.js";
import { MAX_FRAME_BYTES } from "./frame_limits.js";
import { frameRequest } from "./frame_request.js";
import { FrameState, Update } from "./frame_state.js";
import { WM_MOUSEMOVE } from "./input_events.js";

export class FrameFeed {
  // `client`: a DeviceClient on a fresh connection; `depth`: { bitCount,
  // outputBits }; `leftovers`: what the feed of the connection before left
  // (its leftovers()). New memory is dear: a full-HD frame and its picture
  // are 8 MB each, and the first write to fresh pages can cost more than
  // decoding into them, so a reconnection decodes over the old buffers.
  constructor(client, depth, leftovers = null) {
    this.client = client;
    this.depth = depth;
    this.state = new FrameState(MAX_FRAME_BYTES, leftovers?.frame ?? null);
    this.needReference = true;
    this.shown = null;
    this.picture = null;
    this.spareRgba = leftovers?.rgba ?? null;
    this.input = [];
  }

  // The buffers a feed for the next connection may write over; this feed
  // must not step again.
  leftovers() {
    return { frame: this.state.leftover(), rgba: this.picture?.rgba ?? this.spareRgba };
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
  // rejects with DeviceError when the device fails. A picture is { width,
  // height, rgba, dirty: { x, y, width, height } }, dirty the part that may
  // differ from the picture before; after a difference it is the same
  // picture (the same rgba), updated where the difference changed the frame.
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
    const picture = applied.update === Update.UNCHANGED ? null : this.#picture(applied.update, applied.changed);
    return { picture, wireBytes, frameBytes: this.state.frame.length };
  }

  #picture(update, changed) {
    const parsed = parseFrameLayout(this.state.frame);
    if (parsed.error) {
      // A device that could not copy its stored frame answers a difference
      // with the whole frame; XORed in, it leaves no frame. Start over.
      if (update !== Update.DIFFERENCE) throw new DeviceError(parsed.error);
      this.needReference = true;
      this.picture = null;
      return null;
    }
    const layout = parsed.layout;
    const { width, height, bitCount } = layout;
    const sameLayout = this.shown !== null && this.shown.width === width && this.shown.height === height &&
                       this.shown.bitCount === bitCount;
    if (this.shown && !sameLayout) this.needReference = true;
    this.shown = { width, height, bitCount };
    if (update === Update.DIFFERENCE && sameLayout && this.picture) {
      const rows = changedRows(layout, changed);
      if (rows) {
        decodeFrameRows(this.state.frame, layout, this.picture.rgba, rows.first, rows.end);
        this.picture.dirty = { x: 0, y: rows.first, width, height: rows.end - rows.first };
        return this.picture;
      }
    }
    const decoded = decodeFrame(this.state.frame, this.picture?.rgba ?? this.spareRgba);
    if (decoded.error) throw new DeviceError(decoded.error);
    this.picture = { ...decoded.image, dirty: { x: 0, y: 0, width, height } };
    this.spareRgba = null;
    return this.picture;
  }
}

// The screen rows (top-down, end excluded) that hold the bytes a difference
// changed, or null when it changed the header or the colour table too.
function changedRows(layout, changed) {
  if (!changed) return null;
  if (changed.first >= changed.end) return { first: 0, end: 0 };
  if (changed.first < layout.pixelOffset) return null;
  const lowest = Math.floor((changed.first - layout.pixelOffset) / layout.stride);
  const highest = Math.floor((changed.end - 1 - layout.pixelOffset) / layout.stride);
  // Stored rows go bottom-up.
  return { first: layout.height - 1 - highest, end: layout.height - lowest };
}
