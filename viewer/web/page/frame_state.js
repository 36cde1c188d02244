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
import { compressionUnit, decodeTokenStream } from "./token_stream.js";

export const Update = Object.freeze({ UNCHANGED: "unchanged", WHOLE: "whole", DIFFERENCE: "difference" });

const EMPTY = new Uint8Array(0);

export class FrameState {
  constructor(maxFrameBytes = MAX_FRAME_BYTES) {
    this.maxFrameBytes = maxFrameBytes;
    this.reference = EMPTY;
    this.frame = EMPTY;
  }

  // Applies a reply payload (Uint8Array) to `request`: { update } or { error }.
  // After an error the state is as it was.
  apply(request, reply) {
    const storing = request.newReference !== 0 || request.delta !== 0;
    const asksDifference = request.delta !== 0 && request.newReference === 0;
    if (reply.length === 0) {
      // For a difference the screen equals the stored frame; for a whole
      // frame the capture failed and nothing is known.
      if (asksDifference && this.reference.length !== 0) this.frame = this.reference;
      return { update: Update.UNCHANGED };
    }
    const expanded = this.#expand(request, reply);
    if (expanded.error) return expanded;
    const data = expanded.bytes;
    if (!storing) {
      // The device answers with the frame but keeps its stored one.
      this.frame = data;
      return { update: Update.WHOLE };
    }
    if (asksDifference && this.reference.length !== 0 && data.length === this.reference.length) {
      const next = new Uint8Array(this.reference);
      for (let i = 0; i < data.length; ++i) next[i] ^= data[i];
      this.reference = next;
      this.frame = next;
      return { update: Update.DIFFERENCE };
    }
    this.reference = data;
    this.frame = data;
    return { update: Update.WHOLE };
  }

  // Forgets everything, as for a new connection.
  clear() {
    this.reference = EMPTY;
    this.frame = EMPTY;
  }

  #expand(request, reply) {
    if (request.compress === 0) {
      if (reply.length > this.maxFrameBytes) return { error: `frame reply of ${reply.length} bytes is too large` };
      return { bytes: reply.slice() };
    }
    const unit = compressionUnit(compressionDepth(request));
    const decoded = decodeTokenStream(reply, unit, this.maxFrameBytes);
    if (decoded.error) return decoded;
    if (decoded.bytes.length === 0) return { error: "compressed frame reply decodes to nothing" };
    return decoded;
  }
}
