// How fast the page decodes.
//
//   node bench/web/decode_frames.mjs [FRAMES]
//
// Without FRAMES: a 240x320 screen at each depth, whole, and the expansion of
// a small compressed difference. With FRAMES, a folder written by
// build/lumivue-web-bench-frames: the page's whole path from a reply to the
// RGBA a canvas takes (FrameFeed.request: expanding the tokens, XORing a
// difference into the stored frame, decoding to RGBA) for a compressed whole
// frame (on a new feed, as the first on the page's first connection; on a new
// feed with the buffers of the one before, as after a reconnection; and on a
// running one, as after a change of depth) and for a compressed difference of
// a 175x40 change, at 240x320x16 and 1920x1080x32, as median and 90th
// percentile of many rounds. Painting is timed in Chromium by
// paint_in_chromium.mjs.
import { readFileSync } from "node:fs";
import { join } from "node:path";

import { decodeFrame } from "../../viewer/web/page/frame_decoder.js";
import { decodeTokenStream } from "../../viewer/web/page/token_stream.js";
import { buttonFeed, formatTiming, reconnectionFeeds, timeRounds, wholeAgainFeed, wholeFeed } from "./frame_timing.mjs";

const WIDTH = 240;
const HEIGHT = 320;

function frameAt(bitCount) {
  const entries = bitCount <= 8 ? 1 << bitCount : 0;
  const stride = Math.floor((WIDTH * bitCount + 31) / 32) * 4;
  const offset = 40 + 4 * Math.max(entries, 1);
  const frame = new Uint8Array(offset + stride * HEIGHT);
  const view = new DataView(frame.buffer);
  view.setUint32(0, 40, true);
  view.setInt32(4, WIDTH, true);
  view.setInt32(8, HEIGHT, true);
  view.setUint16(12, 1, true);
  view.setUint16(14, bitCount, true);
  for (let i = offset; i < frame.length; ++i) frame[i] = (i * 7) & 0xff;
  return frame;
}

function time(label, rounds, work) {
  const start = performance.now();
  for (let i = 0; i < rounds; ++i) work();
  const each = (performance.now() - start) / rounds;
  console.log(`${label.padEnd(36)} ${each.toFixed(3)} ms`);
}

async function pagePath(folder) {
  const { screens } = JSON.parse(readFileSync(join(folder, "frames.json"), "utf8"));
  for (const screen of screens) {
    const whole = new Uint8Array(readFileSync(join(folder, screen.whole.file)));
    const button = new Uint8Array(readFileSync(join(folder, screen.button.file)));
    const large = screen.width * screen.height > 1000000;
    const rounds = large ? 60 : 1000;
    const wholeTiming = await timeRounds(rounds, () => wholeFeed(screen, whole).request());
    console.log(formatTiming(`${screen.name} whole frame, new feed (${whole.length} B)`, wholeTiming));
    const reconnections = await reconnectionFeeds(screen, whole);
    console.log(formatTiming(`${screen.name} whole frame, new feed after a connection`,
                             await timeRounds(rounds, () => reconnections.request())));
    const again = await wholeAgainFeed(screen, whole);
    console.log(formatTiming(`${screen.name} whole frame, running feed`, await timeRounds(rounds, () => again.request())));
    const feed = await buttonFeed(screen, whole, button);
    const buttonTiming = await timeRounds(rounds, () => feed.request());
    console.log(formatTiming(`${screen.name} ${screen.button.width}x${screen.button.height} difference ` +
                             `(${button.length} B)`, buttonTiming));
  }
}

const folder = process.argv[2];
if (folder) {
  await pagePath(folder);
} else {
  for (const bitCount of [1, 4, 8, 16, 24, 32]) {
    const frame = frameAt(bitCount);
    time(`decode ${bitCount} bits`, 200, () => decodeFrame(frame));
  }
  // A mostly unchanged difference: long zero runs around one literal.
  const stream = Uint8Array.from([0x10, 0x00, 0, 0, 0xff, 0xf0, ...new Array(16).fill(9), 0x10, 0x00, 0, 0]);
  time("expand a difference, unit 2", 2000, () => decodeTokenStream(stream, 2));
}
