// The page: the device's live screen on a canvas, worked with the pointer and
// the keyboard, over a WebSocket the bridge relays to the device.

import { CanvasPainter } from "./canvas_painter.js";
import { DEPTH_CHOICES } from "./depth_choices.js";
import { DeviceClient, WAITING_NOTICE } from "./device_client.js";
import { FrameFeed } from "./frame_feed.js";
import { FramePump } from "./frame_pump.js";
import { FrameStats } from "./frame_stats.js";
import { keyEvent } from "./input_events.js";
import { Keyboard } from "./keyboard.js";
import { StatusLine } from "./status_line.js";
import { Stylus } from "./stylus.js";
import { VK_BACK, VK_RETURN } from "./virtual_keys.js";

const FIRST_RETRY_MS = 1000;
const LONGEST_RETRY_MS = 15000;
const STATUS_EVERY_MS = 500;

const canvas = document.getElementById("screen");
const painter = new CanvasPainter(canvas);
const statusLine = new StatusLine(document.getElementById("status"));
const depthSelect = document.getElementById("depth");
const keys = document.getElementById("keys");
const view = document.getElementById("view");

const token = new URLSearchParams(location.search).get("token") ?? "";
const socketAddress = `${location.protocol === "https:" ? "wss" : "ws"}://${location.host}/ws?token=${encodeURIComponent(token)}`;

let depth = DEPTH_CHOICES[0];
let feed = null;
let pump = null;
let leftovers = null; // buffers of the connection before, for the next feed
let screen = null; // { width, height } of the last picture
let connection = "connecting";
let trouble = false;
let note = "";
let retryMs = FIRST_RETRY_MS;
const stats = new FrameStats();
const stylus = new Stylus();
const keyboard = new Keyboard();

for (const [index, choice] of DEPTH_CHOICES.entries()) depthSelect.add(new Option(choice.label, String(index)));

function byteSize(bytes) {
  if (bytes < 1024) return `${bytes.toFixed(0)} B`;
  if (bytes < 1024 * 1024) return `${(bytes / 1024).toFixed(1)} KiB`;
  return `${(bytes / (1024 * 1024)).toFixed(1)} MiB`;
}

function showStatus() {
  const parts = [];
  if (screen) {
    const rate = stats.rate(performance.now());
    let flow = `${screen.width}x${screen.height}, ${depth.label} - ${rate.framesPerSecond.toFixed(0)} fps`;
    const roundTrip = pump?.roundTrip();
    if (roundTrip != null) flow += `, ${roundTrip.toFixed(0)} ms round trip`;
    if (rate.framesPerSecond > 0) flow += `, ${byteSize(rate.bytesPerFrame)}/frame`;
    if (rate.compressionRatio > 0) flow += `, ${rate.compressionRatio.toFixed(1)}:1`;
    parts.push(flow);
  }
  parts.push(connection);
  if (note) parts.push(note);
  statusLine.show(parts.join(" - "), trouble);
}
setInterval(showStatus, STATUS_EVERY_MS);

// The largest whole scale that fits keeps every device pixel the same size;
// a screen larger than the window shrinks to fit instead.
function fitCanvas() {
  if (!screen) return;
  const fit = Math.min(view.clientWidth / screen.width, view.clientHeight / screen.height);
  const scale = fit >= 1 ? Math.floor(fit) : fit;
  canvas.style.width = `${screen.width * scale}px`;
  canvas.style.height = `${screen.height * scale}px`;
}
window.addEventListener("resize", fitCanvas);

function draw(picture) {
  if (painter.paint(picture)) {
    screen = { width: picture.width, height: picture.height };
    fitCanvas();
  }
}

function send(events) {
  if (pump) pump.send(events);
}

// A reply that changed nothing costs a comparison or two.
function shown(result) {
  if (result.picture) {
    stats.record(performance.now(), result.wireBytes, result.frameBytes);
    draw(result.picture);
  }
  if (connection !== "connected") {
    connection = "connected";
    trouble = false;
    retryMs = FIRST_RETRY_MS;
  }
}

function serve(client, onError) {
  feed = new FrameFeed(client, depth, leftovers);
  leftovers = null;
  pump = new FramePump(feed, { onReply: shown, onError });
  pump.start();
}

function connect() {
  connection = "connecting";
  showStatus();
  const socket = new WebSocket(socketAddress);
  socket.binaryType = "arraybuffer";
  let reason = "";
  socket.addEventListener("open", () => {
    // A second tab is a second viewer: the device answers it once the first
    // has gone, and until then the page says so and waits.
    const client = new DeviceClient(socket, {
      onWaiting: () => {
        connection = WAITING_NOTICE;
        showStatus();
      },
    });
    serve(client, (error) => {
      reason = error.message;
      client.close();
    });
  });
  socket.addEventListener("close", (event) => {
    if (pump) pump.stop();
    if (feed) leftovers = feed.leftovers();
    feed = null;
    pump = null;
    stylus.letGo();
    keyboard.releaseAll();
    const why = reason || event.reason || "the bridge cannot be reached";
    connection = `connection lost (${why}); trying again in ${Math.round(retryMs / 1000)} s`;
    trouble = true;
    showStatus();
    setTimeout(connect, retryMs);
    retryMs = Math.min(retryMs * 2, LONGEST_RETRY_MS);
  });
}

depthSelect.addEventListener("change", () => {
  depth = DEPTH_CHOICES[Number(depthSelect.value)];
  if (feed) feed.setDepth(depth);
  keys.focus({ preventScroll: true });
});

// Pointer positions in device pixels.
function devicePoint(event) {
  const box = canvas.getBoundingClientRect();
  return {
    x: Math.floor(((event.clientX - box.left) * screen.width) / box.width),
    y: Math.floor(((event.clientY - box.top) * screen.height) / box.height),
  };
}

canvas.addEventListener("pointerdown", (event) => {
  if (!screen || event.button !== 0) return;
  event.preventDefault();
  canvas.setPointerCapture(event.pointerId);
  // Mouse and pen keep the keys on the device; a touch does not raise the keyboard.
  if (event.pointerType !== "touch") keys.focus({ preventScroll: true });
  const { x, y } = devicePoint(event);
  send(stylus.press(x, y, event.timeStamp, screen));
});
canvas.addEventListener("pointermove", (event) => {
  if (!screen) return;
  const { x, y } = devicePoint(event);
  send(stylus.move(x, y, screen));
});
for (const type of ["pointerup", "pointercancel"]) {
  canvas.addEventListener(type, (event) => {
    if (!screen) return;
    const { x, y } = devicePoint(event);
    send(stylus.release(x, y, screen));
  });
}
canvas.addEventListener("contextmenu", (event) => event.preventDefault());

let composing = false;

window.addEventListener("keydown", (event) => {
  if (composing || event.isComposing || event.target === depthSelect) return;
  const events = keyboard.keyDown(event.key, event.code, event.getModifierState("AltGraph"));
  if (events === null) return;
  // The key went as a key; the text it would type must not go again.
  event.preventDefault();
  send(events);
});
window.addEventListener("keyup", (event) => send(keyboard.keyUp(event.key, event.code)));

function typeText(text) {
  const typed = keyboard.text(text);
  send(typed.events);
  note = typed.unsendable ? `cannot send ${typed.unsendable}: the device takes characters up to U+07FF` : "";
}

keys.addEventListener("compositionstart", () => {
  composing = true;
});
keys.addEventListener("compositionend", (event) => {
  composing = false;
  typeText(event.data ?? "");
  keys.value = "";
});
// Text that no key sent: other layouts, dead keys, on-screen keyboards.
keys.addEventListener("input", (event) => {
  if (composing || event.isComposing) return;
  if (event.inputType === "insertText" || event.inputType === "insertReplacementText") {
    typeText(event.data ?? "");
  } else if (event.inputType === "insertLineBreak" || event.inputType === "insertParagraph") {
    send([keyEvent(VK_RETURN, true), keyEvent(VK_RETURN, false)]);
  } else if (event.inputType === "deleteContentBackward") {
    send([keyEvent(VK_BACK, true), keyEvent(VK_BACK, false)]);
  }
  keys.value = "";
});

// Without the focus the page hears no releases.
window.addEventListener("blur", () => send([...stylus.letGo(), ...keyboard.releaseAll()]));

document.getElementById("keyboard").addEventListener("click", () => keys.focus({ preventScroll: true }));

keys.focus({ preventScroll: true });
connect();
