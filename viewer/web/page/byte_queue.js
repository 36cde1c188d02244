// Bytes as they come from the WebSocket, in messages that need not line up
// with the device's replies, taken off the front in the sizes a reply needs.

export class ByteQueue {
  constructor() {
    this.chunks = [];
    this.size = 0;
  }

  push(bytes) {
    if (bytes.length === 0) return;
    this.chunks.push(bytes);
    this.size += bytes.length;
  }

  // The first `length` bytes, left queued; null while fewer are queued.
  peek(length) {
    if (length > this.size) return null;
    const first = this.chunks[0];
    if (first.length >= length) return first.subarray(0, length);
    return this.#copy(length, false);
  }

  // The first `length` bytes, removed; null while fewer are queued.
  take(length) {
    if (length > this.size) return null;
    const out = this.#copy(length, true);
    this.size -= length;
    return out;
  }

  #copy(length, remove) {
    const out = new Uint8Array(length);
    let at = 0;
    let index = 0;
    while (at < length) {
      const chunk = this.chunks[remove ? 0 : index++];
      const part = Math.min(chunk.length, length - at);
      out.set(chunk.subarray(0, part), at);
      at += part;
      if (!remove) continue;
      if (part === chunk.length) this.chunks.shift();
      else this.chunks[0] = chunk.subarray(part);
    }
    return out;
  }
}
