// What a still screen costs the page for each reply that changed nothing:
// from the frame request through the client's reading of the empty reply to
// the feed's answer that there is nothing to show, with one request at a time
// and with 8 in flight, after a whole frame of each screen. Not a test: run
// it by hand, after a Release build with benchmarks.
//
//   build/lumivue-web-bench-frames build/web-bench-frames
//   node bench/web/still_screen.mjs build/web-bench-frames
import { readFileSync } from "node:fs";
import { join } from "node:path";

import { DeviceClient } from "../../viewer/web/page/device_client.js";
import { FrameFeed } from "../../viewer/web/page/frame_feed.js";
import { formatTiming, timeRounds } from "./frame_timing.mjs";

const [folder] = process.argv.slice(2);
if (!folder) {
  console.error("usage: node still_screen.mjs FRAMES");
  process.exit(2);
}

const EMPTY_REPLY = new Uint8Array(4);

// Answers each request as soon as the page's turn is over: the first with
// the whole frame, every later one with an empty reply, each in a message of
// its own as the bridge relays them.
class StillDevice extends EventTarget {
  constructor(whole) {
    super();
    this.first = new Uint8Array(4 + whole.length);
    new DataView(this.first.buffer).setUint32(0, whole.length, true);
    this.first.set(whole, 4);
  }

  send() {
    const reply = this.first ?? EMPTY_REPLY;
    this.first = null;
    queueMicrotask(() => this.dispatchEvent(Object.assign(new Event("message"), { data: reply.slice().buffer })));
  }
}

const { screens } = JSON.parse(readFileSync(join(folder, "frames.json"), "utf8"));
for (const screen of screens) {
  const whole = new Uint8Array(readFileSync(join(folder, screen.whole.file)));
  const [bitCount, outputBits] = screen.whole.request;
  const feed = new FrameFeed(new DeviceClient(new StillDevice(whole)), { bitCount, outputBits });
  if (!(await feed.request()).picture) throw new Error(`${screen.name}: the whole frame shows nothing`);
  const nothingShown = (result) => {
    if (result.picture) throw new Error(`${screen.name}: an empty reply showed a picture`);
  };
  console.log(formatTiming(`${screen.name} unchanged reply, one in flight`,
                           await timeRounds(10000, () => feed.request(nothingShown))));
  const eight = await timeRounds(2000, () => Promise.all(Array.from({ length: 8 }, () => feed.request(nothingShown))));
  console.log(formatTiming(`${screen.name} unchanged reply, 8 in flight (per reply)`,
                           { median: eight.median / 8, p90: eight.p90 / 8 }));
}
