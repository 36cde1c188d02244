// How the frames shown are flowing over the last second: frames a second,
// bytes on the wire per frame, and how many bytes of frame each wire byte
// stood for. Replies that changed nothing are not frames shown.

const WINDOW_MS = 1000;

export class FrameStats {
  constructor() {
    this.samples = [];
  }

  // One frame shown at `at` (milliseconds): `wireBytes` received (length and
  // payload) for a frame of `frameBytes`.
  record(at, wireBytes, frameBytes) {
    this.samples.push({ at, wireBytes, frameBytes });
    this.#forgetBefore(at - WINDOW_MS);
  }

  rate(now) {
    this.#forgetBefore(now - WINDOW_MS);
    if (this.samples.length === 0) return { framesPerSecond: 0, bytesPerFrame: 0, compressionRatio: 0 };
    let wire = 0;
    let frames = 0;
    for (const sample of this.samples) {
      wire += sample.wireBytes;
      frames += sample.frameBytes;
    }
    const count = this.samples.length;
    return { framesPerSecond: count / (WINDOW_MS / 1000), bytesPerFrame: wire / count,
             compressionRatio: wire > 0 ? frames / wire : 0 };
  }

  #forgetBefore(start) {
    while (this.samples.length !== 0 && this.samples[0].at <= start) this.samples.shift();
  }
}
