// Asks for frames as the desktop viewer does: each a compressed difference
// from the frame before, with a new reference first on every connection and
// whenever the screen's size or the depth changes, or a difference leaves no
// readable frame. Several requests may be in flight: the device answers in
// order, and each reply is applied by the request it answers, so the page's
// mirror of the device's stored frame stays exact.

import { DeviceError } from "./device_client.js";
import { decodeFrame, decodeFrameRows } from "./frame_decoder.js";
import { parseFrameLayout } from "./frame_layout.js";
import { MAX_FRAME_BYTES } from "./frame_limits.js";
import { frameRequest } from "./frame_request.js";
import { FrameState, Update } from "./frame_state.js";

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
    // Requests are numbered from 1; the newest that asked for a reference.
    this.requests = 0;
    this.referenceRequest = 0;
    this.shown = null;
    this.picture = null;
    this.spareRgba = leftovers?.rgba ?? null;
  }

  // The buffers a feed for the next connection may write over; this feed
  // must not be asked again.
  leftovers() {
    return { frame: this.state.leftover(), rgba: this.picture?.rgba ?? this.spareRgba };
  }

  // One input event, at once; resolves when the device has acknowledged it.
  sendInput(event) {
    return this.client.sendInput(event);
  }

  setDepth(depth) {
    this.depth = depth;
    this.needReference = true;
  }

  // Asks for a frame at once. `use` gets { picture, wireBytes, frameBytes }
  // as soon as the reply is applied, before any later reply is, since a
  // later one may change the picture in place; the replies come in the
  // order of the requests. The promise resolves to what `use` returns, or
  // rejects with DeviceError when the device fails. The picture is null when
  // the screen did not change, else { width, height, rgba, dirty: { x, y,
  // width, height } }, dirty the part that may differ from the picture
  // before; after a difference it is the same picture (the same rgba),
  // updated where the difference changed the frame.
  request(use = (result) => result) {
    const serial = ++this.requests;
    const request = frameRequest({ ...this.depth, compress: 1, delta: 1, newReference: this.needReference });
    if (this.needReference) this.referenceRequest = serial;
    this.needReference = false;
    // The client settles its replies in order, and the reactions run in the
    // order their promises settled.
    return this.client.requestFrame(request).then((reply) => use(this.#apply(request, serial, reply)));
  }

  #apply(request, serial, { payload, wireBytes }) {
    const applied = this.state.apply(request, payload);
    if (applied.error) throw new DeviceError(applied.error);
    if (request.newReference && payload.length === 0) {
      throw new DeviceError(`the device sent no frame (it could not capture at ${request.bitCount} bits)`);
    }
    const picture = applied.update === Update.UNCHANGED ? null : this.#picture(applied.update, applied.changed, serial);
    return { picture, wireBytes, frameBytes: this.state.frame.length };
  }

  // A new reference on the next request, unless one asked after request
  // `serial` is on its way already.
  #askReference(serial) {
    if (this.referenceRequest <= serial) this.needReference = true;
  }

  #picture(update, changed, serial) {
    const parsed = parseFrameLayout(this.state.frame);
    if (parsed.error) {
      // A device that could not copy its stored frame answers a difference
      // with the whole frame; XORed in, it leaves no frame. Start over.
      if (update !== Update.DIFFERENCE) throw new DeviceError(parsed.error);
      this.#askReference(serial);
      this.picture = null;
      return null;
    }
    const layout = parsed.layout;
    const { width, height, bitCount } = layout;
    const sameLayout = this.shown !== null && this.shown.width === width && this.shown.height === height &&
                       this.shown.bitCount === bitCount;
    if (this.shown && !sameLayout) this.#askReference(serial);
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
