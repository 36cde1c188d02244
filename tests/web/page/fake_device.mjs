// Plays the device behind the bridge for the page's tests: reads each message
// the page sends as one request, answers with what `answer` says, and hands
// the answers over, joined and cut as the test chooses, only when the test
// says.
import { CMD_INPUT_EVENT, CMD_SCREEN_FRAME } from "../../../viewer/web/page/request_encoding.js";

export const le32 = (value) => new Uint8Array(Uint32Array.of(value).buffer);

export function wire(payload) {
  const bytes = new Uint8Array(4 + payload.length);
  bytes.set(le32(payload.length));
  bytes.set(payload, 4);
  return bytes;
}

// A request as the device reads it: { command: "B", request } with the
// frame request's fields, { command: "C", message, wParam }, or { command: "A" }.
function readRequest(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.length);
  if (bytes[0] === CMD_SCREEN_FRAME) {
    const [bitCount, outputBits, compress, delta, newReference] =
      [5, 9, 13, 17, 21].map((at) => view.getInt32(at, true));
    return { command: "B", request: { bitCount, outputBits, compress, delta, newReference } };
  }
  if (bytes[0] === CMD_INPUT_EVENT) {
    return { command: "C", message: view.getUint32(1, true), wParam: view.getUint32(5, true) };
  }
  return { command: String.fromCharCode(bytes[0]) };
}

export class FakeDevice extends EventTarget {
  // `answer(request, index)`: the reply's bytes as they travel; by default an
  // input event's acknowledgement. `index` counts the frame requests from 0.
  constructor(answer = () => le32(1)) {
    super();
    this.answer = answer;
    this.requests = [];
    this.frameRequests = 0;
    this.unsent = [];
  }

  send(bytes) {
    const request = readRequest(Uint8Array.from(bytes));
    this.requests.push(request);
    const reply = request.command === "B" ? this.answer(request, this.frameRequests++) :
                  request.command === "C" ? le32(1) : this.answer(request);
    this.unsent.push(reply);
  }

  // The commands received, in order, as a string: "BCB".
  commands() {
    return this.requests.map((request) => request.command).join("");
  }

  // Hands over the first `count` answers not yet sent (all by default),
  // joined, in the pieces `cut(bytes)` gives.
  deliver(count = this.unsent.length, cut = (bytes) => [bytes]) {
    const answers = this.unsent.splice(0, count);
    const joined = new Uint8Array(answers.reduce((size, bytes) => size + bytes.length, 0));
    answers.reduce((at, bytes) => (joined.set(bytes, at), at + bytes.length), 0);
    for (const piece of cut(joined)) {
      this.dispatchEvent(Object.assign(new Event("message"), { data: piece.slice().buffer }));
    }
  }

  close(code = 1000, reason = "") {
    this.dispatchEvent(Object.assign(new Event("close"), { code, reason }));
  }
}
