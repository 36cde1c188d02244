// Puts the feed's pictures on a canvas: the whole picture when it is new or
// the canvas changes size, otherwise only the part that changed (a button's
// rows instead of 8 MB for a full-HD screen).

export class CanvasPainter {
  constructor(canvas) {
    this.canvas = canvas;
    this.context = canvas.getContext("2d");
    this.rgba = null;
    this.image = null;
  }

  // `picture`: { width, height, rgba, dirty: { x, y, width, height } } as
  // FrameFeed gives it. True when the canvas changed size.
  paint(picture) {
    const { canvas } = this;
    const resized = canvas.width !== picture.width || canvas.height !== picture.height;
    if (resized) {
      canvas.width = picture.width;
      canvas.height = picture.height;
    }
    if (resized || this.rgba !== picture.rgba) {
      // An ImageData shares the picture's bytes, which the feed updates in place.
      this.rgba = picture.rgba;
      this.image = new ImageData(picture.rgba, picture.width, picture.height);
      this.context.putImageData(this.image, 0, 0);
      return resized;
    }
    const { x, y, width, height } = picture.dirty ?? { x: 0, y: 0, width: picture.width, height: picture.height };
    if (width > 0 && height > 0) this.context.putImageData(this.image, 0, 0, x, y, width, height);
    return false;
  }
}
