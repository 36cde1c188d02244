// The frames the device's pipeline built for these tests (write_web_frames),
// found through LUMIVUE_WEB_FRAMES.
import { readFileSync } from "node:fs";
import { join } from "node:path";

const folder = process.env.LUMIVUE_WEB_FRAMES;
if (!folder) throw new Error("LUMIVUE_WEB_FRAMES names no folder of device frames");

export function readBytes(name) {
  return new Uint8Array(readFileSync(join(folder, name)));
}

export function readJson(name) {
  return JSON.parse(readFileSync(join(folder, name), "utf8"));
}

// Each sequence: { name, steps: [{ stem, request: [bits, out, compress, delta, ref], update, width, height }] }
export const sequences = readJson("manifest.json").sequences;

// The reply's payload after its 4-byte length, checked against the length.
export function payloadOf(wire) {
  const length = new DataView(wire.buffer, wire.byteOffset).getUint32(0, true);
  if (length !== wire.length - 4) throw new Error(`reply length ${length} for ${wire.length - 4} bytes`);
  return wire.subarray(4);
}
