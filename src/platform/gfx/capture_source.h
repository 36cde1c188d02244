// What a viewer is served: a screen read, never drawn on. Its size and pixel
// format, locked access to its rows, and a record of what changed. The
// device's own screen is one (screen.h); a real display served in its place
// (an X display, a Wayland compositor's output) is another.
//
//   16 bpp: RGB565 words        24 bpp: blue, green, red bytes
//    8 bpp: indexes into the system palette (a palette device)
//   32 bpp: blue, green, red and an unused byte (0 on the device's own
//           screens; a served display may leave it set, which costs nothing
//           since every copy out of a screen clears it)
//
// Captures read from worker threads while the pixels change elsewhere, so
// reads hold the source's lock: a capture never sees half of a change.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/gfx/bitmap_info.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/surface.h"

namespace device {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

class CaptureSource {
 public:
  virtual ~CaptureSource() = default;
  CaptureSource(const CaptureSource&) = delete;
  CaptureSource& operator=(const CaptureSource&) = delete;

  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual int bitsPerPixel() const = 0;  // 8, 16, 24 or 32
  bool isPaletteDevice() const { return bitsPerPixel() == 8; }
  // The palette of the 8 bpp display (also reported, unused, for the others).
  virtual const std::array<PaletteEntry, 256>& systemPalette() const = 0;

  // Shares the pixels with other readers and keeps changes out until
  // unlockReading; the view describes the rows (pitch, 5-6-5 words, the
  // palette as colour table).
  virtual gdi::PixelView lockForReading() = 0;
  virtual void unlockReading() = 0;

  // Counts the changes of the pixels (a mode change too), so a viewer can
  // tell cheaply whether anything changed. Read under the lock it belongs to
  // exactly the pixels seen.
  virtual std::uint64_t generation() const = 0;
  // What changed after `generation`: nothing when it is the current one;
  // otherwise one rectangle a change, oldest first, not merged (they may
  // overlap). The whole screen alone when one of those changes covered it,
  // when the mode changed since, or when the source no longer remembers that
  // far back (or never knew `generation`). Never less than what changed.
  // Callable with or without the lock; under it the answer belongs to exactly
  // the pixels seen.
  virtual std::vector<RECT> changedSince(std::uint64_t generation) const = 0;
  // Until the count is no longer `generation`, `wakeFd` has something to
  // read (a viewer's connection: change_wait.h) or `deadline`; the count
  // then. Never under the lock.
  virtual std::uint64_t waitForChange(std::uint64_t generation, int wakeFd,
                                      std::chrono::steady_clock::time_point deadline) = 0;

  // The colour as stored: 5- and 6-bit components widened by repeating their
  // top bits, palette indexes looked up. Black outside the screen.
  Rgb pixel(int x, int y);

 protected:
  CaptureSource() = default;
};

// Read access for a scope.
class ReadLock {
 public:
  explicit ReadLock(CaptureSource& source) : m_source(source), m_view(source.lockForReading()) {}
  ~ReadLock() { m_source.unlockReading(); }
  ReadLock(const ReadLock&) = delete;
  ReadLock& operator=(const ReadLock&) = delete;

  const gdi::PixelView& view() const { return m_view; }

 private:
  CaptureSource& m_source;
  gdi::PixelView m_view;
};

}  // namespace device
