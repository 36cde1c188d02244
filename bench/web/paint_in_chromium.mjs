// How long the page takes from a frame reply to the picture on its canvas, in
// headless Chromium: the page's own FrameFeed decodes (frame_timing.mjs) and
// its CanvasPainter paints, as app.js does (putImageData of what changed),
// timed with performance.now() in the page over many rounds, as median and
// 90th percentile. The time to the screen (compositing, the display's next
// refresh) is not in it: the page has done its part once putImageData returns.
// Not a test: run it by hand, after a Release build.
//
//   build/lumivue-web-bench-frames build/web-bench-frames
//   node bench/web/paint_in_chromium.mjs build/browser-tools build/web-bench-frames [CHROMIUM]
//
// build/browser-tools holds puppeteer-core, as tests/app/browser_page_test.cpp
// installs it (npm install --prefix build/browser-tools --no-save puppeteer-core@24);
// CHROMIUM defaults to /usr/bin/chromium.
import { readFile } from "node:fs/promises";
import { createServer } from "node:http";
import { createRequire } from "node:module";
import { dirname, join, normalize, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const [tools, frames, chromium = "/usr/bin/chromium"] = process.argv.slice(2);
if (!tools || !frames) {
  console.error("usage: node paint_in_chromium.mjs BROWSER_TOOLS FRAMES [CHROMIUM]");
  process.exit(2);
}
const puppeteer = createRequire(join(resolve(tools), "package.json"))("puppeteer-core");
const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");

const HARNESS = `<!doctype html>
<meta charset="utf-8">
<canvas id="screen" width="1" height="1"></canvas>
<script type="module">
import { CanvasPainter } from "/viewer/web/page/canvas_painter.js";
import { buttonFeed, reconnectionFeeds, timeRounds, wholeAgainFeed, wholeFeed } from "/bench/web/frame_timing.mjs";

const bytesOf = async (file) => new Uint8Array(await (await fetch("/frames/" + file)).arrayBuffer());

window.runBench = async () => {
  const { screens } = await (await fetch("/frames/frames.json")).json();
  const results = [];
  for (const screen of screens) {
    const whole = await bytesOf(screen.whole.file);
    const button = await bytesOf(screen.button.file);
    const rounds = screen.width * screen.height > 1000000 ? 60 : 500;
    const add = (what, timing) => results.push({ what: screen.name + " " + what, ...timing });
    // A painter per case, on the page's one canvas, as app.js paints.
    const painter = () => new CanvasPainter(document.getElementById("screen"));

    add("whole frame, new feed: decode", await timeRounds(rounds, () => wholeFeed(screen, whole).request()));
    let paint = painter();
    add("whole frame, new feed: decode + paint",
        await timeRounds(rounds, async () => paint.paint((await wholeFeed(screen, whole).request()).picture)));
    const reconnections = await reconnectionFeeds(screen, whole);
    paint = painter();
    add("whole frame, new feed after a connection: decode + paint",
        await timeRounds(rounds, async () => paint.paint((await reconnections.request()).picture)));
    const again = await wholeAgainFeed(screen, whole);
    paint = painter();
    add("whole frame, running feed: decode + paint",
        await timeRounds(rounds, async () => paint.paint((await again.request()).picture)));

    const change = screen.button.width + "x" + screen.button.height + " difference";
    const decoding = await buttonFeed(screen, whole, button);
    add(change + ": decode", await timeRounds(rounds, () => decoding.request()));
    const painting = await buttonFeed(screen, whole, button);
    paint = painter();
    add(change + ": decode + paint",
        await timeRounds(rounds, async () => paint.paint((await painting.request()).picture)));
    // The canvas may only record a putImageData and carry it out later; reading
    // a pixel back makes it carry it out now (and costs a little itself).
    const flush = () => paint.context.getImageData(0, 0, 1, 1);
    add(change + ": decode + paint + read one pixel", await timeRounds(rounds, async () => {
      paint.paint((await painting.request()).picture);
      flush();
    }));

    // Painting alone: the whole picture, and the difference's rows.
    const picture = (await painting.request()).picture;
    paint = painter();
    paint.paint(picture);
    const rows = { ...picture.dirty };
    add("paint alone: whole picture (putImageData)", await timeRounds(rounds, async () => {
      picture.dirty = { x: 0, y: 0, width: picture.width, height: picture.height };
      paint.paint(picture);
    }));
    add("paint alone: the difference's " + rows.height + " rows", await timeRounds(rounds, async () => {
      picture.dirty = rows;
      paint.paint(picture);
    }));
    add("paint alone + read one pixel: whole picture", await timeRounds(rounds, async () => {
      picture.dirty = { x: 0, y: 0, width: picture.width, height: picture.height };
      paint.paint(picture);
      flush();
    }));
    add("paint alone + read one pixel: the difference's rows", await timeRounds(rounds, async () => {
      picture.dirty = rows;
      paint.paint(picture);
      flush();
    }));
    add("read one pixel alone", await timeRounds(rounds, async () => flush()));
    // What a new feed pays first: fresh memory for the frame and the RGBA.
    add("allocate and write fresh frame-sized bytes", await timeRounds(rounds, async () => {
      new Uint8Array(picture.rgba.length).fill(1);
    }));
  }
  return { results, resolution: crossOriginIsolated ? "5 us" : "100 us" };
};
window.harnessReady = true;
</script>
`;

const TYPES = { ".js": "text/javascript", ".mjs": "text/javascript", ".json": "application/json" };

// The harness, the page's modules, the benchmark's own and the frames; cross-
// origin isolated, so that performance.now() is fine-grained.
const server = createServer(async (request, response) => {
  const path = normalize(decodeURIComponent(new URL(request.url, "http://x").pathname));
  let file = null;
  if (path.startsWith("/viewer/web/page/") || path.startsWith("/bench/web/")) file = join(root, path);
  else if (path.startsWith("/frames/")) file = join(resolve(frames), path.slice("/frames/".length));
  const headers = { "Cross-Origin-Opener-Policy": "same-origin", "Cross-Origin-Embedder-Policy": "require-corp" };
  try {
    if (path === "/favicon.ico") {
      response.writeHead(204).end();
    } else if (path === "/") {
      response.writeHead(200, { ...headers, "Content-Type": "text/html" }).end(HARNESS);
    } else if (file) {
      const type = TYPES[path.slice(path.lastIndexOf("."))] ?? "application/octet-stream";
      response.writeHead(200, { ...headers, "Content-Type": type }).end(await readFile(file));
    } else {
      response.writeHead(404).end();
    }
  } catch {
    response.writeHead(404).end();
  }
});
await new Promise((done) => server.listen(0, "127.0.0.1", done));

const browser = await puppeteer.launch({ executablePath: chromium, headless: true,
                                         args: ["--no-sandbox", "--window-size=2000,1200"] });
try {
  const page = await browser.newPage();
  page.on("console", (message) => console.log(`page: ${message.text()}`));
  page.on("pageerror", (error) => console.error(`page error: ${error.message}`));
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  await page.waitForFunction(() => window.harnessReady === true, { timeout: 30000 });
  const { results, resolution } = await page.evaluate(() => window.runBench());
  console.log(`${await browser.version()}, timer resolution ${resolution}`);
  for (const { what, median, p90 } of results) {
    console.log(`${what.padEnd(64)} median ${median.toFixed(3)} ms, p90 ${p90.toFixed(3)} ms`);
  }
} finally {
  await browser.close();
  server.close();
}
