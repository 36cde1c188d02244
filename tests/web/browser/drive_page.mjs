// Works the device through the page in headless Chromium, step by step, the
// way a person would: starts `lumivue-viewer web` for the device, opens the
// page it prints, and carries out the steps given. Exit code 0 when every
// step's condition came true within its bound, 1 otherwise (with the reason).
//
//   node drive_page.mjs TOOLS VIEWER DEVICE_PORT CHROMIUM STEP...
//
// TOOLS is the folder puppeteer-core was installed into. Steps:
//   dialog          the canvas shows a dialog (dark blue caption, white page)
//   same-as:FILE[:X,Y,W,H]  the canvas holds exactly the pixels of the PNG in
//                   FILE, apart from the rectangle given (device pixels)
//   size:W,H        the canvas is W x H device pixels: the page knows the screen
//   click:X,Y       a mouse click on device pixel X, Y
//   double-click:X,Y  a double click there, as a person's mouse makes it: two
//                   presses and releases, the second with a click count of 2
//   changed         the canvas differs from what it showed before the last click
//   until-exists:FILE  the page stays until FILE exists: the test has seen the
//                   device act on what the page sent
//   type:TEXT       typed on the keyboard (characters off a US key as text)
//   press:KEYS      keys pressed together and released, e.g. Shift+Semicolon
//   view-only       the bridge is started again with --view-only and the tab
//                   opens its address: the page says "view only", offers no
//                   typing, and a click and a key send the device nothing
//   layout-key:KEY CODE [shift]  a key of another layout, as the browser
//                   reports it (e.g. "= Digit0 shift", German Shift+0), sent
//                   through DevTools, with Shift held around it if given
//   second-tab      a second tab opens the page and says it waits (the device
//                   serves one viewer at a time); the first tab is closed and
//                   the second, once the device serves it, takes the steps on
//   reconnect       the page's connection drops, as when the network goes; the
//                   page says so and is served again on a new one
//   bridge-restarted  the bridge is started again on the same port, with a new
//                   token: the page says to open the new address; the tab
//                   then opens it
import { spawn } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { join } from "node:path";
import { setTimeout as pause } from "node:timers/promises";

const [tools, viewerProgram, devicePort, chromium, ...steps] = process.argv.slice(2);
const puppeteer = createRequire(join(tools, "package.json"))("puppeteer-core");

const BOUND_MS = 30000;
// Two clicks closer than this in time and place would be a double click on the device.
const CLICK_SPACING_MS = 600;

async function within(what, check) {
  const end = Date.now() + BOUND_MS;
  while (Date.now() < end) {
    if (await check()) return;
    await pause(50);
  }
  throw new Error(`${what}: not within ${BOUND_MS} ms`);
}

function startBridge(httpPort = 0, options = []) {
  const bridge = spawn(viewerProgram, ["web", `127.0.0.1:${devicePort}`, "--http", `127.0.0.1:${httpPort}`, ...options],
                       { stdio: ["ignore", "pipe", "inherit"] });
  const address = new Promise((resolve, reject) => {
    let text = "";
    bridge.stdout.on("data", (chunk) => {
      text += chunk;
      const found = /open (http:\S+)/.exec(text);
      if (found) resolve(found[1]);
    });
    bridge.on("exit", (code) => reject(new Error(`the bridge ended (${code}): ${text}`)));
  });
  return { bridge, address };
}

// The canvas as device pixels, RGBA.
const readCanvas = (page) => page.evaluate(() => {
  const canvas = document.getElementById("screen");
  const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
  return { width: canvas.width, height: canvas.height, pixels: Array.from(data) };
});

// A PNG's pixels, RGBA, as the browser decodes them (no colour conversion).
const readPng = (page, file) => page.evaluate(async (base64) => {
  const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
  const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/png" }),
                                         { colorSpaceConversion: "none", premultiplyAlpha: "none" });
  const context = new OffscreenCanvas(bitmap.width, bitmap.height).getContext("2d");
  context.drawImage(bitmap, 0, 0);
  const data = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
  return { width: bitmap.width, height: bitmap.height, pixels: Array.from(data) };
}, readFileSync(file).toString("base64"));

function showsADialog(picture) {
  if (picture.width < 240 || picture.height < 46) return false;
  const at = (x, y) => picture.pixels.slice((y * picture.width + x) * 4, (y * picture.width + x) * 4 + 3);
  const [red, green, blue] = at(2, 2);
  const margin = at(236, 45);
  return blue > 0x60 && red < 0x40 && green < 0x60 && margin.every((value) => value === 0xff);
}

const samePicture = (a, b) => a.width === b.width && a.height === b.height &&
                              a.pixels.every((value, i) => value === b.pixels[i]);

// The picture with the rectangle { x, y, width, height } painted out.
function without(picture, hole) {
  if (!hole) return picture;
  const pixels = picture.pixels.slice();
  for (let y = hole.y; y < Math.min(hole.y + hole.height, picture.height); ++y) {
    for (let x = hole.x; x < Math.min(hole.x + hole.width, picture.width); ++x) {
      pixels.fill(0, (y * picture.width + x) * 4, (y * picture.width + x) * 4 + 4);
    }
  }
  return { ...picture, pixels };
}

function pictureDifference(expected, shown) {
  if (expected.width !== shown.width || expected.height !== shown.height) {
    return `the canvas is ${shown.width}x${shown.height}, the picture ${expected.width}x${expected.height}`;
  }
  const at = expected.pixels.findIndex((value, i) => value !== shown.pixels[i]);
  const pixel = Math.floor(at / 4);
  const rgba = (picture) => picture.pixels.slice(pixel * 4, pixel * 4 + 4).join(",");
  return `first difference at ${pixel % shown.width},${Math.floor(pixel / shown.width)}: ` +
         `the canvas has ${rgba(shown)}, the picture ${rgba(expected)}`;
}

const statusOf = (page) => page.$eval("#status", (element) => element.textContent);

// A tab on the page, its WebSockets within the test's reach.
async function openPage(browser, address) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    const Original = window.WebSocket;
    window.openedSockets = [];
    // The command byte of each message the page sends.
    window.sentCommands = "";
    window.WebSocket = class extends Original {
      constructor(...options) {
        super(...options);
        window.openedSockets.push(this);
      }

      send(data) {
        window.sentCommands += String.fromCharCode(new Uint8Array(data.buffer ?? data, data.byteOffset ?? 0)[0]);
        super.send(data);
      }
    };
  });
  await page.goto(address);
  return page;
}

// A key of a layout the browser does not have, as DevTools delivers it: the
// page hears the key, the code and the text a person's keyboard reports.
async function pressLayoutKey(page, argument) {
  const [key, code, shifted] = argument.split(" ");
  const session = await page.createCDPSession();
  const modifiers = shifted === "shift" ? 8 : 0;
  const shift = { key: "Shift", code: "ShiftLeft", windowsVirtualKeyCode: 16 };
  if (modifiers) await session.send("Input.dispatchKeyEvent", { type: "rawKeyDown", modifiers, ...shift });
  await session.send("Input.dispatchKeyEvent", { type: "keyDown", key, code, text: key, unmodifiedText: key, modifiers });
  await session.send("Input.dispatchKeyEvent", { type: "keyUp", key, code, modifiers });
  if (modifiers) await session.send("Input.dispatchKeyEvent", { type: "keyUp", modifiers: 0, ...shift });
  await session.detach();
}

async function run() {
  let { bridge, address } = startBridge();
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true,
                                           args: ["--no-sandbox", "--window-size=800,800"] });
  try {
    let page = await openPage(browser, await address);
    let before = null;
    let lastClick = 0;
    for (const step of steps) {
      const [kind, argument = ""] = step.split(/:(.*)/s);
      if (kind === "dialog") {
        await within(step, async () => showsADialog(await readCanvas(page)));
      } else if (kind === "same-as") {
        const [file, rectangle] = argument.split(/:(?=[\d,]+$)/);
        const [x, y, width, height] = rectangle ? rectangle.split(",").map(Number) : [];
        const hole = rectangle ? { x, y, width, height } : null;
        const expected = without(await readPng(page, file), hole);
        let shown = null;
        await within(step, async () => samePicture(expected, (shown = without(await readCanvas(page), hole)))).catch((error) => {
          throw new Error(`${error.message}; ${pictureDifference(expected, shown)}`);
        });
      } else if (kind === "size") {
        const [width, height] = argument.split(",").map(Number);
        await within(step, () => page.$eval("#screen", (canvas, w, h) => canvas.width === w && canvas.height === h,
                                            width, height));
      } else if (kind === "click" || kind === "double-click") {
        const [x, y] = argument.split(",").map(Number);
        await pause(Math.max(0, lastClick + CLICK_SPACING_MS - Date.now()));
        before = await readCanvas(page);
        const box = await (await page.$("#screen")).boundingBox();
        await page.mouse.click(box.x + ((x + 0.5) * box.width) / before.width,
                               box.y + ((y + 0.5) * box.height) / before.height,
                               { count: kind === "double-click" ? 2 : 1 });
        lastClick = Date.now();
      } else if (kind === "until-exists") {
        await within(step, async () => existsSync(argument));
      } else if (kind === "changed") {
        await within(step, async () => !samePicture(before, await readCanvas(page)));
      } else if (kind === "type") {
        await page.keyboard.type(argument);
      } else if (kind === "second-tab") {
        const second = await openPage(browser, await address);
        await within(`${step}: waiting`, async () =>
          (await statusOf(second)).includes("waiting: the device serves one viewer at a time"));
        // Still waiting a while later: no error, no new connection.
        await pause(1500);
        const status = await statusOf(second);
        if (!status.startsWith("waiting:")) throw new Error(`${step}: the waiting tab says "${status}"`);
        await page.close();
        page = second;
        await within(`${step}: served`, async () => (await statusOf(page)).endsWith("connected"));
      } else if (kind === "reconnect") {
        await page.evaluate(() => window.openedSockets.at(-1).close());
        await within(`${step}: lost`, async () => (await statusOf(page)).includes("connection lost"));
        await within(`${step}: served again`, async () => (await statusOf(page)).endsWith("connected"));
      } else if (kind === "bridge-restarted") {
        const ended = new Promise((resolve) => bridge.once("exit", resolve));
        bridge.kill();
        await ended;
        ({ bridge, address } = startBridge(new URL(await page.url()).port));
        const newAddress = await address;
        await within(`${step}: told`, async () => (await statusOf(page)).includes("open the new address"));
        await page.goto(newAddress);
        await within(`${step}: served`, async () => (await statusOf(page)).endsWith("connected"));
      } else if (kind === "view-only") {
        const ended = new Promise((resolve) => bridge.once("exit", resolve));
        bridge.kill();
        await ended;
        ({ bridge, address } = startBridge(0, ["--view-only"]));
        await page.goto(await address);
        await within(`${step}: served`, async () => (await statusOf(page)) === "connected - view only");
        const offered = await page.$$eval("#keyboard, #paste, #extra-keys", (elements) =>
          elements.filter((element) => element.offsetParent !== null).length);
        if (offered !== 0) throw new Error(`${step}: ${offered} typing controls shown`);
        const box = await (await page.$("#screen")).boundingBox();
        await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
        await page.keyboard.press("KeyA");
        const sent = await page.evaluate(() => window.sentCommands);
        if (!/^[AB]+$/.test(sent)) throw new Error(`${step}: the page sent "${sent}"`);
        const status = await statusOf(page);
        if (status !== "connected - view only") throw new Error(`${step}: the page says "${status}"`);
      } else if (kind === "layout-key") {
        await pressLayoutKey(page, argument);
      } else if (kind === "press") {
        const keys = argument.split("+");
        for (const key of keys) await page.keyboard.down(key);
        for (const key of keys.reverse()) await page.keyboard.up(key);
      } else {
        throw new Error(`unknown step ${step}`);
      }
      console.log(`done: ${step}`);
    }
    console.log(`status: ${await statusOf(page)}`);
  } finally {
    await browser.close();
    bridge.kill();
  }
}

run().then(() => process.exit(0), (error) => {
  console.error(`drive_page: ${error.message}`);
  process.exit(1);
});
