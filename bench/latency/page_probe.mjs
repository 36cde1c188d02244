// The browser side of bench/latency/page.sh: opens a viewer page in headless
// Chromium, waits until its canvas follows the served X display, and measures
// one thing about it, read off the canvas as a person would see it:
//
//   node page_probe.mjs TOOLS CHROMIUM URL DISPLAY still SECONDS [PID...]
//       CPU seconds a second of all Chromium's processes together, and the
//       bytes a second the page's WebSockets receive, with a still screen;
//       then the CPU seconds a second of each PID and its descendants over
//       the same time; prints "CPU_S_PER_S BYTES_PER_S [PID_CPU_S_PER_S...]".
//       URL about:blank gives the browser's own cost
//   node page_probe.mjs TOOLS CHROMIUM URL DISPLAY frames SECONDS PERIOD_MS
//       the served screen changes every PERIOD_MS: the changes a second of
//       the canvas's middle pixel; prints "FRAMES_PER_SECOND"
//   node page_probe.mjs TOOLS CHROMIUM URL DISPLAY change SAMPLES
//       a drawing on the served display until the canvas shows it; prints
//       "MEDIAN_MS P90_MS SAMPLES MISSED"
//
// TOOLS is the folder puppeteer-core is installed in; DISPLAY is the served X
// display, drawn on by page_draw.py. The canvas is the page's largest; its
// middle pixel shows the middle of the served screen (one canvas pixel a
// screen pixel, as both pages draw). Every wait is bounded.
import { execFileSync, spawn } from "node:child_process";
import { readFileSync, readdirSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join, resolve } from "node:path";
import { once } from "node:events";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";
import { setTimeout as pause } from "node:timers/promises";

const [tools, chromium, url, display, measure, ...rest] = process.argv.slice(2);
if (!tools || !chromium || !url || !display || !["still", "frames", "change"].includes(measure)) {
  console.error("usage: node page_probe.mjs TOOLS CHROMIUM URL DISPLAY still SECONDS [PID...] | " +
                "frames SECONDS PERIOD_MS | change SAMPLES");
  process.exit(2);
}
const puppeteer = createRequire(join(resolve(tools), "package.json"))("puppeteer-core");
const here = dirname(fileURLToPath(import.meta.url));

const PAGE_BOUND_MS = 30000;   // the page coming up and following the screen
const SAMPLE_BOUND_MS = 5000;  // one drawing until the canvas shows it
const POLL_MS = 1;

// page_draw.py on the served display, one command at a time.
function startDrawer() {
  const child = spawn("python3", [join(here, "page_draw.py"), display], { stdio: ["pipe", "pipe", "inherit"] });
  const lines = createInterface({ input: child.stdout })[Symbol.asyncIterator]();
  return {
    child,
    async run(command) {
      child.stdin.write(command + "\n");
      const { value, done } = await lines.next();
      if (done) throw new Error("page_draw.py ended");
      return value;
    },
  };
}

// The process and all its descendants, from /proc.
function descendants(root) {
  const children = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const parent = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
    } catch {
      // gone meanwhile
    }
  }
  const all = [];
  const todo = [root];
  while (todo.length) {
    const pid = todo.pop();
    all.push(pid);
    todo.push(...(children.get(pid) ?? []));
  }
  return all;
}

// The CPU time of the tree, in clock ticks: each process's own (utime,
// stime) and that of its children that have ended (cutime, cstime), so a
// process that ends within the window still counts.
function ticksOf(root) {
  let ticks = 0;
  for (const pid of descendants(root)) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      ticks += Number(fields[11]) + Number(fields[12]) + Number(fields[13]) + Number(fields[14]);
    } catch {
      // gone meanwhile
    }
  }
  return ticks;
}

// CPU seconds of each tree over the same `ms`.
async function cpuSeconds(roots, ms) {
  const ticksPerSecond = Number(execFileSync("getconf", ["CLK_TCK"], { encoding: "utf8" }));
  const before = roots.map(ticksOf);
  await pause(ms);
  return roots.map((root, i) => (ticksOf(root) - before[i]) / ticksPerSecond);
}

const readPixel = (page) => page.evaluate(() => {
  const canvas = [...document.querySelectorAll("canvas")].reduce(
      (a, b) => (a && a.width * a.height >= b.width * b.height ? a : b), null);
  if (!canvas || canvas.width < 2 || canvas.height < 2) return "none";
  const data = canvas.getContext("2d").getImageData(canvas.width >> 1, canvas.height >> 1, 1, 1).data;
  return `${canvas.width}x${canvas.height} ${data[0]},${data[1]},${data[2]}`;
});

// The time from `start` until the pixel differs from `before`, or -1 after `bound`.
async function waitForChange(page, before, start, bound) {
  while (performance.now() - start < bound) {
    if ((await readPixel(page)) !== before) return performance.now() - start;
    await pause(POLL_MS);
  }
  return -1;
}

function percentile(values, fraction) {
  if (!values.length) return 0;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.max(Math.ceil(fraction * sorted.length), 1) - 1];
}

const drawer = startDrawer();
const browser = await puppeteer.launch({ executablePath: chromium, headless: true,
                                         args: ["--no-sandbox", "--window-size=2000,1200"] });
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 2000, height: 1200 });
  page.on("pageerror", (error) => console.error(`page_probe.mjs: page error: ${error.message}`));
  let received = 0;
  const cdp = await page.createCDPSession();
  cdp.on("Network.webSocketFrameReceived", ({ response }) => {
    // Binary frames come base64-encoded; text frames as they are.
    const data = response.payloadData;
    received += response.opcode === 2 ? Buffer.from(data, "base64").length : Buffer.byteLength(data);
  });
  await cdp.send("Network.enable");
  await page.goto(url);

  // The page follows the screen once a drawing shows on its canvas; a blank
  // page (the browser's own cost, for comparison) has nothing to follow.
  const start = performance.now();
  let drawing = 0;
  while (url !== "about:blank") {
    const before = await readPixel(page);
    const drawn = performance.now();
    await drawer.run(`draw ${drawing++ * 97}`);
    if (before !== "none" && (await waitForChange(page, before, drawn, 1000)) >= 0) break;
    if (performance.now() - start > PAGE_BOUND_MS) throw new Error("the page does not follow the served screen");
  }

  if (measure === "still") {
    const [seconds, ...others] = rest.map(Number);
    await pause(2000);
    const from = received;
    const [cpu, ...othersCpu] = await cpuSeconds([browser.process().pid, ...others], seconds * 1000);
    const bytes = Math.round((received - from) / seconds);
    console.log([(cpu / seconds).toFixed(3), bytes, ...othersCpu.map((c) => (c / seconds).toFixed(3))].join(" "));
  } else if (measure === "frames") {
    const [seconds, period] = rest.map(Number);
    const animation = drawer.run(`animate ${period} ${seconds}`);
    let done = false;
    animation.then(() => { done = true; });
    let changes = 0;
    let last = await readPixel(page);
    const from = performance.now();
    while (!done) {
      const now = await readPixel(page);
      if (now !== last) {
        ++changes;
        last = now;
      }
      await pause(POLL_MS);
    }
    console.log((changes / ((performance.now() - from) / 1000)).toFixed(1));
  } else {
    const samples = Number(rest[0]);
    const delays = [];
    let missed = 0;
    for (let i = 0; i < samples; ++i) {
      // A pause of its own before each sample, so the samples fall at every
      // phase of the page's and the server's own pacing.
      await pause(50 + Math.floor(Math.random() * 101));
      const before = await readPixel(page);
      const sampleStart = performance.now();
      await drawer.run(`draw ${i * 97 + 1}`);
      const ms = await waitForChange(page, before, sampleStart, SAMPLE_BOUND_MS);
      if (ms < 0) ++missed;
      else delays.push(ms);
    }
    console.log(`${percentile(delays, 0.5).toFixed(1)} ${percentile(delays, 0.9).toFixed(1)} ${delays.length} ${missed}`);
  }
} finally {
  await browser.close();
  drawer.child.stdin.end();
  await Promise.race([once(drawer.child, "exit"), pause(5000)]);
  drawer.child.kill();
}
