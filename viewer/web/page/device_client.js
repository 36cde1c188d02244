// One conversation with the device over a WebSocket the bridge relays:
// requests go out at once, as many ahead as the caller likes, and the device
// answers them in order, so the replies are read in order, each by what its
// request was, and checked before they are believed. After any error the
// conversation is over, since the two sides may disagree about where the
// next reply begins.

import { ByteQueue } from "./byte_queue.js";
import { MAX_FRAME_BYTES, MAX_FRAME_DIMENSION } from "./frame_limits.js";
import { encodeFrameRequest, encodeInputEvent, encodeScreenInfoRequest } from "./request_encoding.js";

const SCREEN_INFO_LENGTH = 12;
const INPUT_ACKNOWLEDGEMENT = 1;
// As the desktop viewer: a first reply that has not begun after this long is
// most likely held back because the device is serving another viewer.
export const WAITING_NOTICE_MS = 1000;
export const WAITING_NOTICE = "waiting: the device serves one viewer at a time";

export class DeviceError extends Error {
  constructor(message) {
    super(message);
    this.name = "DeviceError";
  }
}

function le32(bytes, at) {
  return new DataView(bytes.buffer, bytes.byteOffset, bytes.length).getUint32(at, true);
}

export class DeviceClient {
  // `socket`: an open WebSocket, or anything with send() and the same
  // "message" and "close" events. `onWaiting` is called once when the
  // connection's first reply has not begun `waitingNoticeMs` after its first
  // request; the wait goes on without limit, since a device serving another
  // viewer accepts the connection but answers only once that viewer has gone.
  // `setTimer` and `clearTimer` stand in for setTimeout and clearTimeout.
  // (A browser's setTimeout must not be called as another object's method.)
  constructor(socket, { onWaiting = null, waitingNoticeMs = WAITING_NOTICE_MS, setTimer = (run, ms) => setTimeout(run, ms),
                        clearTimer = (id) => clearTimeout(id) } = {}) {
    this.socket = socket;
    this.queue = new ByteQueue();
    // The requests sent and not yet answered, oldest first: { read, resolve, reject }.
    this.pending = [];
    this.ended = null;
    this.answered = false;
    this.notice = { onWaiting, waitingNoticeMs, setTimer, clearTimer, timer: null, started: false };
    socket.binaryType = "arraybuffer";
    socket.addEventListener("message", (event) => {
      if (typeof event.data === "string") return this.#end("the bridge sent text instead of bytes");
      const bytes = new Uint8Array(event.data);
      if (bytes.length > 0) this.#answered();
      this.queue.push(bytes);
      this.#readReplies();
    });
    socket.addEventListener("close", (event) => this.#end(event.reason || `connection closed (${event.code})`));
  }

  // "A": { width, height, bitsPerPixel }.
  screenInfo() {
    return this.#ask(encodeScreenInfoRequest(), () => {
      const length = this.#peekLength();
      if (length === null) return null;
      if (length !== SCREEN_INFO_LENGTH) throw new DeviceError(`screen info: reply length ${length} instead of 12`);
      if (this.queue.size < 4 + SCREEN_INFO_LENGTH) return null;
      this.queue.take(4);
      const view = new DataView(this.queue.take(SCREEN_INFO_LENGTH).buffer);
      const info = { width: view.getInt32(0, true), height: view.getInt32(4, true),
                     bitsPerPixel: view.getInt32(8, true) };
      if (info.width <= 0 || info.width > MAX_FRAME_DIMENSION || info.height <= 0 ||
          info.height > MAX_FRAME_DIMENSION || info.bitsPerPixel <= 0 || info.bitsPerPixel > 32) {
        throw new DeviceError(
          `screen info: implausible screen ${info.width}x${info.height} at ${info.bitsPerPixel} bits`);
      }
      return info;
    });
  }

  // "B": { payload, wireBytes }; the payload may be empty, and only the
  // request tells whole frame, difference and tokens apart.
  requestFrame(request) {
    return this.#ask(encodeFrameRequest(request), () => {
      const length = this.#peekLength();
      if (length === null) return null;
      if (length > MAX_FRAME_BYTES) throw new DeviceError(`frame request: reply length ${length} exceeds the limit`);
      if (this.queue.size < 4 + length) return null;
      this.queue.take(4);
      return { payload: this.queue.take(length), wireBytes: length + 4 };
    });
  }

  // "C": one input event, acknowledged by the device with four bytes and no
  // length before them.
  sendInput(event) {
    return this.#ask(encodeInputEvent(event), () => {
      const reply = this.#peekLength();
      if (reply === null) return null;
      if (reply !== INPUT_ACKNOWLEDGEMENT) throw new DeviceError(`input event: acknowledgement ${reply} instead of 1`);
      this.queue.take(4);
      return true;
    });
  }

  close() {
    this.#end("closed by the page");
    this.socket.close();
  }

  // Sends `bytes` and settles with what `read` makes of the reply once every
  // earlier reply has been read. `read` returns null while the reply is not
  // all there and takes it off the queue only once it is; it throws a
  // DeviceError for a reply the protocol does not allow.
  #ask(bytes, read) {
    if (this.ended) return Promise.reject(new DeviceError(this.ended));
    return new Promise((resolve, reject) => {
      this.socket.send(bytes);
      this.pending.push({ read, resolve, reject });
      this.#startNotice();
      this.#readReplies();
    });
  }

  #readReplies() {
    while (this.pending.length !== 0 && !this.ended) {
      let reply;
      try {
        reply = this.pending[0].read();
      } catch (error) {
        this.#end(error.message);
        return;
      }
      if (reply === null) return;
      this.pending.shift().resolve(reply);
    }
    for (const next of this.pending.splice(0)) next.reject(new DeviceError(this.ended));
  }

  // The first four bytes queued, little-endian, left queued; null while
  // fewer have come.
  #peekLength() {
    return this.queue.size < 4 ? null : le32(this.queue.peek(4), 0);
  }

  #startNotice() {
    const notice = this.notice;
    if (notice.started || !notice.onWaiting) return;
    notice.started = true;
    notice.timer = notice.setTimer(() => {
      notice.timer = null;
      if (!this.answered && !this.ended) notice.onWaiting();
    }, notice.waitingNoticeMs);
  }

  #answered() {
    this.answered = true;
    this.#stopNotice();
  }

  #stopNotice() {
    if (this.notice.timer === null) return;
    this.notice.clearTimer(this.notice.timer);
    this.notice.timer = null;
  }

  #end(why) {
    if (!this.ended) this.ended = why;
    this.#stopNotice();
    this.#readReplies();
  }
}
