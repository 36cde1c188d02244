// What the page knows of the device's screen between frame replies.
//
// The device keeps one stored frame for all its connections: a request with
// delta or newReference stores the captured frame, and a delta reply is the
// XOR of the new frame with the stored one when the two are the same length.
// Nothing in a reply tells a difference from a whole frame, so the page
// mirrors the stored frame here and reads each reply by its request. A page
// must ask for a new reference first on every connection.

import { MAX_FRAME_BYTES } from "./frame_limits.js";
import { compressionDepth } from "./frame_request.js";
import { compressionUnit, decodeTokenStream, xorTokenStream } from "./token_stream.js";

export const Update = Object.freeze({ UNCHANGED: "unchanged", WHOLE: "whole", DIFFERENCE: "difference" });

const EMPTY = new Uint8Array(0);

export class FrameState {
  // `spare`: bytes nobody else uses any more (a closed connection's frame),
  // which the first whole frame may be written over.
  constructor(maxFrameBytes = MAX_FRAME_BYTES, spare = null) {
    this.maxFrameBytes = maxFrameBytes;
    this.reference = EMPTY;
    this.frame = EMPTY;
    // Bytes no longer the reference or the frame, written over by the next
    // whole frame of their length.
    this.spare = spare;
  }

  // Applies a reply payload (Uint8Array) to `request`: { update } or { error };
  // a difference also says which bytes of the frame it may have changed,
  // { changed: { first, end } }. After an error the state is as it was.
  //
  // A difference is XORed into the stored frame where it lies, which then
  // changes in place, and a whole frame may be written over bytes the state
  // no longer needs: a caller that keeps a frame across replies copies it.
  apply(request, reply) {
    const storing = request.newReference !== 0 || request.delta !== 0;
    const asksDifference = request.delta !== 0 && request.newReference === 0;
    if (reply.length === 0) {
      // For a difference the screen equals the stored frame; for a whole
      // frame the capture failed and nothing is known.
      if (asksDifference && this.reference.length !== 0) this.frame = this.reference;
      return { update: Update.UNCHANGED };
    }
    if (asksDifference && this.reference.length !== 0) {
      const applied = this.#xorInPlace(request, reply);
      if (applied.error) return applied;
      if (applied.changed) {
        this.frame = this.reference;
        return { update: Update.DIFFERENCE, changed: applied.changed };
      }
      // Not the stored frame's length: a whole frame after all.
    }
    const expanded = this.#expand(request, reply);
    if (expanded.error) return expanded;
    const data = expanded.bytes;
    const before = [this.reference, this.frame];
    // The device answers with the frame but keeps its stored one unless asked to store it.
    if (storing) this.reference = data;
    this.frame = data;
    this.spare = before.find((bytes) => bytes !== EMPTY && bytes !== this.reference && bytes !== this.frame) ?? null;
    return { update: Update.WHOLE };
  }

  // The frame's bytes, for a state that replaces this one (the next frame is
  // most likely of the same length), or null before any frame.
  leftover() {
    return this.frame === EMPTY ? null : this.frame;
  }

  // { changed }, { error }, or {} when the reply is not a difference of the
  // stored frame's length; only { changed } touches the stored frame.
  #xorInPlace(request, reply) {
    const target = this.reference;
    if (request.compress === 0) {
      if (reply.length !== target.length) return {};
      let first = target.length;
      let end = 0;
      for (let i = 0; i < reply.length; ++i) {
        if (reply[i] === 0) continue;
        target[i] ^= reply[i];
        if (first > i) first = i;
        end = i + 1;
      }
      return { changed: first < end ? { first, end } : { first: 0, end: 0 } };
    }
    const unit = compressionUnit(compressionDepth(request));
    const applied = xorTokenStream(reply, unit, target, this.maxFrameBytes);
    return applied.length !== undefined ? {} : applied;
  }

  #expand(request, reply) {
    if (request.compress === 0) {
      if (reply.length > this.maxFrameBytes) return { error: `frame reply of ${reply.length} bytes is too large` };
      if (this.spare && this.spare.length === reply.length) {
        this.spare.set(reply);
        return { bytes: this.spare };
      }
      return { bytes: reply.slice() };
    }
    const unit = compressionUnit(compressionDepth(request));
    const decoded = decodeTokenStream(reply, unit, this.maxFrameBytes, this.spare);
    if (decoded.error) return decoded;
    if (decoded.bytes.length === 0) return { error: "compressed frame reply decodes to nothing" };
    return decoded;
  }
}
