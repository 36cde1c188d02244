// Shared by the page's benchmarks, under Node and in Chromium: the frames
// lumivue-web-bench-frames wrote, a stand-in for the DeviceClient that
// answers with them, and the page's own FrameFeed turning them into pictures.
import { FrameFeed } from "../../viewer/web/page/frame_feed.js";

// Answers every frame request with `replies` in turn, the last one for ever.
class RepliesInTurn {
  constructor(replies) {
    this.replies = replies;
  }

  async requestFrame() {
    const payload = this.replies.length > 1 ? this.replies.shift() : this.replies[0];
    return { payload, wireBytes: payload.length + 4 };
  }
}

const depthOf = (request) => ({ bitCount: request[0], outputBits: request[1] });

// A feed that starts, as on a new connection, from the whole frame; each step
// after the first applies the button's difference (the button comes and
// goes, since the same difference is XORed in again).
export async function buttonFeed(screen, whole, button) {
  const feed = new FrameFeed(new RepliesInTurn([whole, button]), depthOf(screen.whole.request));
  const first = await feed.request();
  if (!first.picture) throw new Error(`${screen.name}: the whole frame shows nothing`);
  return feed;
}

// A feed whose next step decodes the whole frame, as the first on a connection.
export function wholeFeed(screen, whole) {
  return new FrameFeed(new RepliesInTurn([whole]), depthOf(screen.whole.request));
}

// A running feed that asks for a new reference at every step, as after the
// depth is chosen again: the whole frame decodes over the buffers it had.
export async function wholeAgainFeed(screen, whole) {
  const feed = wholeFeed(screen, whole);
  await feed.request();
  return { request: () => { feed.setDepth(depthOf(screen.whole.request)); return feed.request(); } };
}

// Feeds of one connection after another to the same screen: each step is the
// first whole frame of a new connection, decoded over the buffers the feed
// before left, as the page does on a reconnection.
export async function reconnectionFeeds(screen, whole) {
  const first = wholeFeed(screen, whole);
  await first.request();
  let leftovers = first.leftovers();
  return {
    request: async () => {
      const feed = new FrameFeed(new RepliesInTurn([whole]), depthOf(screen.whole.request), leftovers);
      const result = await feed.request();
      leftovers = feed.leftovers();
      return result;
    },
  };
}

// Runs `work` (async) `rounds` times after a few to warm up: milliseconds per
// round as { median, p90, mean }.
export async function timeRounds(rounds, work) {
  for (let i = 0; i < Math.min(10, rounds); ++i) await work();
  const times = [];
  for (let i = 0; i < rounds; ++i) {
    const start = performance.now();
    await work();
    times.push(performance.now() - start);
  }
  times.sort((a, b) => a - b);
  const at = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))];
  return { median: at(0.5), p90: at(0.9), mean: times.reduce((sum, t) => sum + t, 0) / times.length };
}

export function formatTiming(label, timing) {
  return `${label.padEnd(52)} median ${timing.median.toFixed(3)} ms, p90 ${timing.p90.toFixed(3)} ms`;
}
