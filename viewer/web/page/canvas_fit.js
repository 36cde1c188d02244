// How large the canvas is shown: "fit" scales the device's screen smoothly
// to fill the view, larger or smaller, keeping its shape; "actual" shows one
// device pixel on one CSS pixel, and the view scrolls to pan a screen larger
// than itself.

export function canvasSize(screen, view, mode) {
  if (mode === "actual") return { width: screen.width, height: screen.height };
  const scale = Math.min(view.width / screen.width, view.height / screen.height);
  return { width: Math.floor(screen.width * scale), height: Math.floor(screen.height * scale) };
}
