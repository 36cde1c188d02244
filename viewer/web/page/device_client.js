// One conversation with the device over a WebSocket the bridge relays: strict
// request and reply, every reply checked before it is believed. After any
// error the conversation is over, since the two sides may disagree about
// where the next reply begins.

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
    this.waiting = null;
    this.ended = null;
    this.answered = false;
    this.notice = { onWaiting, waitingNoticeMs, setTimer, clearTimer, timer: null, started: false };
    socket.binaryType = "arraybuffer";
    socket.addEventListener("message", (event) => {
      if (typeof event.data === "string") return this.#end("the bridge sent text instead of bytes");
      const bytes = new Uint8Array(event.data);
      if (bytes.length > 0) this.#answered();
      this.queue.push(bytes);
      this.#wake();
    });
    socket.addEventListener("close", (event) => this.#end(event.reason || `connection closed (${event.code})`));
  }

  // "A": { width, height, bitsPerPixel }.
  async screenInfo() {
    this.#send(encodeScreenInfoRequest());
    const length = le32(await this.#read(4), 0);
    if (length !== SCREEN_INFO_LENGTH) throw this.#fail(`screen info: reply length ${length} instead of 12`);
    const record = await this.#read(SCREEN_INFO_LENGTH);
    const view = new DataView(record.buffer);
    const info = { width: view.getInt32(0, true), height: view.getInt32(4, true), bitsPerPixel: view.getInt32(8, true) };
    if (info.width <= 0 || info.width > MAX_FRAME_DIMENSION || info.height <= 0 ||
        info.height > MAX_FRAME_DIMENSION || info.bitsPerPixel <= 0 || info.bitsPerPixel > 32) {
      throw this.#fail(`screen info: implausible screen ${info.width}x${info.height} at ${info.bitsPerPixel} bits`);
    }
    return info;
  }

  // "B": { payload, wireBytes }; the payload may be empty, and only the
  // request tells whole frame, difference and tokens apart.
  async requestFrame(request) {
    this.#send(encodeFrameRequest(request));
    const length = le32(await this.#read(4), 0);
    if (length > MAX_FRAME_BYTES) throw this.#fail(`frame request: reply length ${length} exceeds the limit`);
    return { payload: await this.#read(length), wireBytes: length + 4 };
  }

  // "C": one input event, acknowledged by the device.
  async sendInput(event) {
    this.#send(encodeInputEvent(event));
    const reply = le32(await this.#read(4), 0);
    if (reply !== INPUT_ACKNOWLEDGEMENT) throw this.#fail(`input event: acknowledgement ${reply} instead of 1`);
  }

  close() {
    this.#end("closed by the page");
    this.socket.close();
  }

  #send(bytes) {
    if (this.ended) throw new DeviceError(this.ended);
    this.socket.send(bytes);
    const notice = this.notice;
    if (!notice.started && notice.onWaiting) {
      notice.started = true;
      notice.timer = notice.setTimer(() => {
        notice.timer = null;
        if (!this.answered && !this.ended) notice.onWaiting();
      }, notice.waitingNoticeMs);
    }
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

  #read(length) {
    if (this.waiting) return Promise.reject(new DeviceError("one reply at a time"));
    return new Promise((resolve, reject) => {
      this.waiting = { length, resolve, reject };
      this.#wake();
    });
  }

  #wake() {
    if (!this.waiting) return;
    const { length, resolve, reject } = this.waiting;
    const bytes = this.queue.take(length);
    if (bytes) {
      this.waiting = null;
      resolve(bytes);
    } else if (this.ended) {
      this.waiting = null;
      reject(new DeviceError(this.ended));
    }
  }

  #fail(message) {
    this.#end(message);
    return new DeviceError(message);
  }

  #end(why) {
    if (!this.ended) this.ended = why;
    this.#stopNotice();
    this.#wake();
  }
}
