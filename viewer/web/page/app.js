// The page: the device's live screen on a canvas, worked with the pointer and
// the keyboard, over a WebSocket the bridge relays to the device.

import { CanvasPainter } from "./canvas_painter.js";
import { canvasSize } from "./canvas_fit.js";
import { DEPTH_CHOICES } from "./depth_choices.js";
import { DeviceClient, WAITING_NOTICE } from "./device_client.js";
import { FrameFeed } from "./frame_feed.js";
import { FramePump } from "./frame_pump.js";
import { FrameStats } from "./frame_stats.js";
import { keyEvent } from "./input_events.js";
import { Keyboard } from "./keyboard.js";
import { LONGEST_PASTE, Paste } from "./paste.js";
import { KeyFocus } from "./key_focus.js";
import { StatusLine } from "./status_line.js";
import { Stylus } from "./stylus.js";
import { tabTitle } from "./tab_title.js";
import { TouchGestures } from "./touch_gestures.js";
import { VK_BACK, VK_CONTROL, VK_DELETE, VK_MENU, VK_RETURN } from "./virtual_keys.js";

const FIRST_RETRY_MS = 1000;
const LONGEST_RETRY_MS = 15000;
const STATUS_EVERY_MS = 500;

const canvas = document.getElementById("screen");
const painter = new CanvasPainter(canvas);
const flowLine = new StatusLine(document.getElementById("flow"));
const statusLine = new StatusLine(document.getElementById("status"));
const depthSelect = document.getElementById("depth");
const keys = document.getElementById("keys");
const view = document.getElementById("view");
const actualSize = document.getElementById("actual-size");
const fullScreen = document.getElementById("full-screen");
const pasteButton = document.getElementById("paste");
const pasteBox = document.getElementById("paste-box");
const pasteText = document.getElementById("paste-text");
const extraKeys = document.getElementById("extra-keys");
const keyFocus = new KeyFocus(keys);

const query = new URLSearchParams(location.search);
const token = query.get("token") ?? "";
const device = query.get("device") ?? "";
// The bridge relays no input then; the page sends none and says so.
const viewOnly = query.get("view") === "only";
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
let paste = null;
const stats = new FrameStats();
const stylus = new Stylus();
const keyboard = new Keyboard();
const touches = new TouchGestures(stylus, (events) => send(events).catch(() => {}));

document.title = tabTitle(device, null);
document.body.classList.toggle("view-only", viewOnly);
for (const [index, choice] of DEPTH_CHOICES.entries()) depthSelect.add(new Option(choice.label, String(index)));

function byteSize(bytes) {
  if (bytes < 1024) return `${bytes.toFixed(0)} B`;
  if (bytes < 1024 * 1024) return `${(bytes / 1024).toFixed(1)} KiB`;
  return `${(bytes / (1024 * 1024)).toFixed(1)} MiB`;
}

// The figures change all the time and are only shown; the state (connected,
// lost, waiting, a note) is announced, and only when it changes.
function showStatus() {
  let flow = "";
  if (screen) {
    const rate = stats.rate(performance.now());
    flow = `${screen.width}x${screen.height}, ${depth.label} - ${rate.framesPerSecond.toFixed(0)} fps`;
    const roundTrip = pump?.roundTrip();
    if (roundTrip != null) flow += `, ${roundTrip.toFixed(0)} ms round trip`;
    if (rate.framesPerSecond > 0) flow += `, ${byteSize(rate.bytesPerFrame)}/frame`;
    if (rate.compressionRatio > 0) flow += `, ${rate.compressionRatio.toFixed(1)}:1`;
  }
  flowLine.show(flow, false);
  const parts = [connection];
  if (viewOnly) parts.push("view only");
  if (note) parts.push(note);
  statusLine.show(parts.join(" - "), trouble);
}
setInterval(showStatus, STATUS_EVERY_MS);

function fitCanvas() {
  if (!screen) return;
  const mode = actualSize.getAttribute("aria-pressed") === "true" ? "actual" : "fit";
  view.classList.toggle("actual", mode === "actual");
  const size = canvasSize(screen, { width: view.clientWidth, height: view.clientHeight }, mode);
  canvas.style.width = `${size.width}px`;
  canvas.style.height = `${size.height}px`;
}
window.addEventListener("resize", fitCanvas);

function draw(picture) {
  if (painter.paint(picture)) {
    screen = { width: picture.width, height: picture.height };
    document.title = tabTitle(device, screen);
    fitCanvas();
  }
}

// Resolves once the device has answered the events; rejects when the
// connection is gone.
function send(events) {
  if (viewOnly || events.length === 0) return Promise.resolve();
  if (!pump) return Promise.reject(new Error("not connected"));
  return pump.send(events);
}

// Lets go of every key and the stylus: the page will hear no releases.
function releaseEverything() {
  touches.reset();
  send([...stylus.letGo(), ...keyboard.releaseAll()]).catch(() => {});
  showLatched();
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

// A WebSocket refused before it opened is a bridge that cannot be reached,
// or one that no longer knows this page's token: one started again prints a
// new address, and asking at the old one forever would not help.
async function tokenRefused() {
  try {
    const answer = await fetch(location.href, { method: "HEAD", cache: "no-store" });
    return answer.status === 401 || answer.status === 403;
  } catch {
    return false;
  }
}

function connect() {
  connection = "connecting";
  showStatus();
  const socket = new WebSocket(socketAddress);
  socket.binaryType = "arraybuffer";
  let reason = "";
  let opened = false;
  socket.addEventListener("open", () => {
    opened = true;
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
  socket.addEventListener("close", async (event) => {
    if (pump) pump.stop();
    if (feed) leftovers = feed.leftovers();
    feed = null;
    pump = null;
    if (paste) paste.cancel();
    touches.reset();
    stylus.letGo();
    keyboard.releaseAll();
    showLatched();
    trouble = true;
    if (!opened && (await tokenRefused())) {
      connection = "the bridge no longer takes this page's address (it was started again?): open the new address it printed";
      showStatus();
      return;
    }
    const why = reason || event.reason || "the bridge cannot be reached";
    connection = `connection lost (${why}); trying again in ${Math.round(retryMs / 1000)} s`;
    showStatus();
    setTimeout(connect, retryMs);
    retryMs = Math.min(retryMs * 2, LONGEST_RETRY_MS);
  });
}

function focusKeys() {
  if (!viewOnly) keyFocus.take();
}

depthSelect.addEventListener("change", () => {
  depth = DEPTH_CHOICES[Number(depthSelect.value)];
  if (feed) feed.setDepth(depth);
  focusKeys();
});

actualSize.addEventListener("click", () => {
  actualSize.setAttribute("aria-pressed", String(actualSize.getAttribute("aria-pressed") !== "true"));
  fitCanvas();
  focusKeys();
});

fullScreen.hidden = !document.fullscreenEnabled;
fullScreen.addEventListener("click", () => {
  const change = document.fullscreenElement ? document.exitFullscreen() : document.documentElement.requestFullscreen();
  change.catch((error) => {
    note = `full screen refused: ${error.message}`;
    showStatus();
  });
  focusKeys();
});
document.addEventListener("fullscreenchange", () => {
  fullScreen.setAttribute("aria-pressed", String(document.fullscreenElement !== null));
  fitCanvas();
});

// Pointer positions in device pixels.
function devicePoint(event) {
  const box = canvas.getBoundingClientRect();
  return {
    x: Math.floor(((event.clientX - box.left) * screen.width) / box.width),
    y: Math.floor(((event.clientY - box.top) * screen.height) / box.height),
  };
}

const pagePoint = (event) => ({ x: event.clientX, y: event.clientY });

canvas.addEventListener("pointerdown", (event) => {
  if (viewOnly || !screen) return;
  if (event.pointerType === "touch") {
    event.preventDefault();
    touches.down(event.pointerId, pagePoint(event), devicePoint(event), screen);
    return;
  }
  if (event.button !== 0) return;
  event.preventDefault();
  canvas.setPointerCapture(event.pointerId);
  focusKeys();
  const { x, y } = devicePoint(event);
  send(stylus.press(x, y, screen)).catch(() => {});
});
canvas.addEventListener("pointermove", (event) => {
  if (viewOnly || !screen) return;
  if (event.pointerType === "touch") return touches.move(event.pointerId, pagePoint(event), devicePoint(event), screen);
  const { x, y } = devicePoint(event);
  send(stylus.move(x, y, screen)).catch(() => {});
});
for (const type of ["pointerup", "pointercancel"]) {
  canvas.addEventListener(type, (event) => {
    if (viewOnly || !screen) return;
    if (event.pointerType === "touch") {
      return touches.up(event.pointerId, devicePoint(event), screen, type === "pointercancel");
    }
    const { x, y } = devicePoint(event);
    send(stylus.release(x, y, screen)).catch(() => {});
  });
}
canvas.addEventListener("contextmenu", (event) => event.preventDefault());

// Ctrl+V (Cmd+V on a Mac) and Shift+Insert paste the browser's clipboard,
// as the paste event brings it.
function pastes(event) {
  const v = (event.ctrlKey || event.metaKey) && !event.altKey && event.key.toLowerCase() === "v";
  return v || (event.shiftKey && event.key === "Insert");
}

let composing = false;

// Before the handlers below: a key that comes while the field rests gives it
// the focus back, so what the key types goes through the field.
window.addEventListener(
  "keydown",
  () => {
    if (!viewOnly) keyFocus.active();
  },
  { capture: true },
);

window.addEventListener("keydown", (event) => {
  if (viewOnly || composing || event.isComposing) return;
  // The depth list and the paste box take their own keys.
  if (event.target !== keys && event.target.matches("select, textarea, input")) return;
  if (pastes(event)) return;
  const events = keyboard.keyDown({
    key: event.key,
    code: event.code,
    ctrlKey: event.ctrlKey,
    altKey: event.altKey,
    metaKey: event.metaKey,
    altGraph: event.getModifierState("AltGraph"),
  });
  if (events === null) return;
  // The key went as a key; the text it would type must not go again.
  event.preventDefault();
  send(events).catch(() => {});
  showLatched();
});
window.addEventListener("keyup", (event) => {
  send(keyboard.keyUp({ key: event.key, code: event.code })).catch(() => {});
  showLatched();
});

function typeText(text) {
  const typed = keyboard.text(text);
  send(typed.events).catch(() => {});
  note = typed.unsendable ? `cannot send ${typed.unsendable}: the device takes characters up to U+07FF` : "";
}

keys.addEventListener("compositionstart", () => {
  composing = true;
  keyFocus.setComposing(true);
});
keys.addEventListener("compositionend", (event) => {
  composing = false;
  keyFocus.setComposing(false);
  typeText(event.data ?? "");
  keys.value = "";
});
// Text that no key sent: dead keys, on-screen keyboards.
keys.addEventListener("input", (event) => {
  keyFocus.active();
  if (composing || event.isComposing) return;
  if (event.inputType === "insertText" || event.inputType === "insertReplacementText") {
    typeText(event.data ?? "");
  } else if (event.inputType === "insertLineBreak" || event.inputType === "insertParagraph") {
    send([keyEvent(VK_RETURN, true), keyEvent(VK_RETURN, false)]).catch(() => {});
  } else if (event.inputType === "deleteContentBackward") {
    send([keyEvent(VK_BACK, true), keyEvent(VK_BACK, false)]).catch(() => {});
  }
  keys.value = "";
});

// Without the focus, or hidden, or gone, the page hears no releases.
window.addEventListener("blur", releaseEverything);
window.addEventListener("pagehide", releaseEverything);
document.addEventListener("visibilitychange", () => {
  if (document.visibilityState === "hidden") releaseEverything();
});

async function typePasted(text) {
  if (viewOnly || !text) return;
  if (paste) paste.cancel();
  // A Ctrl held for Ctrl+V would make the pasted line breaks Ctrl+Enter.
  send(keyboard.releaseAll()).catch(() => {});
  showLatched();
  const current = new Paste(send, (typed, total) => {
    note = `pasting: ${typed} of ${total} characters`;
    showStatus();
  });
  paste = current;
  try {
    const done = await current.type(text);
    note = `pasted ${done.typed} of ${done.total} characters`;
    if (done.cut) note += `; only the first ${LONGEST_PASTE} go`;
    if (done.unsendable) note += `; cannot send ${done.unsendable}: the device takes characters up to U+07FF`;
  } catch {
    note = "the paste stopped: the connection was lost";
  }
  if (paste === current) paste = null;
  showStatus();
}

keys.addEventListener("paste", (event) => {
  event.preventDefault();
  typePasted(event.clipboardData?.getData("text/plain") ?? "");
});

// Reading the clipboard needs the browser's leave (and a secure page); where
// it is not given, a box takes the text instead.
pasteButton.addEventListener("click", async () => {
  try {
    if (!navigator.clipboard?.readText) throw new Error("no clipboard");
    await typePasted(await navigator.clipboard.readText());
    focusKeys();
  } catch {
    pasteText.value = "";
    pasteBox.showModal();
  }
});
pasteBox.addEventListener("close", () => {
  if (pasteBox.returnValue === "type") typePasted(pasteText.value);
  focusKeys();
});

// The extra-keys bar: keys a browser keeps for itself or a phone lacks.
const CHORDS = { "ctrl-alt-del": [VK_CONTROL, VK_MENU, VK_DELETE] };

function showLatched() {
  const latched = keyboard.latchedKeys();
  for (const button of extraKeys.querySelectorAll("[aria-pressed]")) {
    button.setAttribute("aria-pressed", String(latched.has(Number(button.dataset.key))));
  }
}

// A button pressed keeps the focus where the keys go.
extraKeys.addEventListener("pointerdown", (event) => event.preventDefault());
extraKeys.addEventListener("click", (event) => {
  const button = event.target.closest("button");
  if (!button) return;
  const chord = CHORDS[button.dataset.chord];
  send(chord ? keyboard.chord(chord) : keyboard.tap(Number(button.dataset.key))).catch(() => {});
  showLatched();
  focusKeys();
});

// A touch keyboard raised stays up.
document.getElementById("keyboard").addEventListener("click", () => {
  if (!viewOnly) keyFocus.take({ keep: true });
});

focusKeys();
connect();
