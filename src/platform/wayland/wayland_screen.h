// A Wayland compositor's first output as a capture source: what the device serves in
// the place of its own when given a wlroots compositor (sway, Hyprland, river,
// labwc) to show. Served at 32 bits per pixel, or 16 when the compositor
// copies its output in RGB565 only, in capture_source.h's byte orders.
//
// Reads come from the newest copy of the output (wayland_output_capture.h):
// the compositor copies only after the output changed, and each area it
// names counts as one change. Its events are dispatched when the change count
// is asked for or a read lock taken, never while a reader holds the screen,
// and without waiting for the compositor: that needs no thread of the
// screen's own, no reader ever waits on the compositor, and under the read
// lock the count belongs to the pixels seen. An output that changes size is
// taken at its new size between two readers, as a change of the whole screen.
//
// A compositor that goes away leaves its last picture served, unchanged,
// until reconnect() finds one at the same socket again, possibly with an
// output of another size: the screen takes it between two readers and
// counts a change of the whole of it.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/capture_source.h"
#include "platform/gfx/change_history.h"
#include "platform/gfx/change_wait.h"

namespace device {

class WaylandOutputCapture;

class WaylandScreen final : public CaptureSource {
 public:
  // Connects to `socket` (empty: $WAYLAND_DISPLAY; a name is looked for in
  // $XDG_RUNTIME_DIR, an absolute path taken as it is) and copies its first
  // output. Null, with `error` set to a one-line reason, when there is no
  // such compositor, it cannot copy its output (no wlr-screencopy) or its
  // pixels cannot be served. Never waits on the compositor past a bound.
  static std::unique_ptr<WaylandScreen> open(std::string_view socket, std::string& error);
  ~WaylandScreen() override;

  int width() const override { return m_width.load(); }
  int height() const override { return m_height.load(); }
  int bitsPerPixel() const override { return m_bitsPerPixel.load(); }
  const std::array<PaletteEntry, 256>& systemPalette() const override;

  gdi::PixelView lockForReading() override;
  void unlockReading() override;

  std::uint64_t generation() const override;
  std::vector<RECT> changedSince(std::uint64_t generation) const override;
  std::uint64_t waitForChange(std::uint64_t generation, int wakeFd, ChangeDeadline deadline) override;

  // The socket, as given or as $WAYLAND_DISPLAY named it at open().
  const std::string& socketName() const { return m_name; }
  // Returns true once the compositor is gone (its connection closed), false
  // as soon as `wakeFd` is readable. One caller at a time, the one that
  // reconnects.
  bool waitUntilLost(int wakeFd) const;
  // Connects to the compositor at the same socket again and serves its
  // output from now on; false, with `error` set as open() sets it, when it
  // cannot.
  bool reconnect(std::string& error);
  // Copies of the output taken so far.
  std::uint64_t copies() const;

 private:
  explicit WaylandScreen(std::unique_ptr<WaylandOutputCapture> capture);
  // With m_mutex held and no reader: takes the copies that came.
  void collect() const;
  // With m_mutex held and no reader: serves the capture's frame at its size.
  void takeSize() const;

  std::unique_ptr<WaylandOutputCapture> m_capture;  // replaced only while there is no reader
  const std::string m_name;
  // Read without the lock (the frame pipeline asks before it locks); written
  // with it, while there is no reader.
  mutable std::atomic<int> m_width{0};
  mutable std::atomic<int> m_height{0};
  mutable std::atomic<int> m_bitsPerPixel{0};

  mutable std::mutex m_mutex;
  std::condition_variable m_noReaders;
  int m_readers = 0;
  mutable ChangeHistory m_history;
};

}  // namespace device
