// The bytes the page sends for each command, exactly as they travel.

export const CMD_SCREEN_INFO = 0x41;
export const CMD_SCREEN_FRAME = 0x42;
export const CMD_INPUT_EVENT = 0x43;

export const FRAME_REQUEST_LENGTH = 20;
export const INPUT_EVENT_LENGTH = 20;

// "A": the command byte alone.
export function encodeScreenInfoRequest() {
  return Uint8Array.of(CMD_SCREEN_INFO);
}

// "B", the record length 20, then the five little-endian fields.
export function encodeFrameRequest(request) {
  const bytes = new Uint8Array(1 + 4 + FRAME_REQUEST_LENGTH);
  const view = new DataView(bytes.buffer);
  bytes[0] = CMD_SCREEN_FRAME;
  view.setUint32(1, FRAME_REQUEST_LENGTH, true);
  const fields = [request.bitCount, request.outputBits, request.compress, request.delta, request.newReference];
  fields.forEach((field, i) => view.setInt32(5 + 4 * i, field, true));
  return bytes;
}

// "C" and the event record: message, wParam, x, y (16 bits each), then the
// press point a window drag starts from.
export function encodeInputEvent(event) {
  const bytes = new Uint8Array(1 + INPUT_EVENT_LENGTH);
  const view = new DataView(bytes.buffer);
  bytes[0] = CMD_INPUT_EVENT;
  view.setUint32(1, event.message >>> 0, true);
  view.setUint32(5, (event.wParam ?? 0) >>> 0, true);
  view.setUint16(9, event.x ?? 0, true);
  view.setUint16(11, event.y ?? 0, true);
  view.setInt32(13, event.downX ?? 0, true);
  view.setInt32(17, event.downY ?? 0, true);
  return bytes;
}
