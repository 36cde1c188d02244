// A real X display's root window as a capture source: what the device
// serves in the place of its own screen with --display. A 24-bit display is served at 32 bits per
// pixel, a 16-bit one at 16, in capture_source.h's byte orders.
//
// Reads come from a copy of the display's pixels: the shared segment the
// display writes the whole screen into, when it shares memory and its images
// are in a served format, else a shadow of our own. The display reports
// every drawing through the Damage extension; each report counts as one
// change, and at the next read lock just the areas reported since (the whole
// screen when there are many) are fetched again, through shared memory on
// this machine, else in GetImage replies. An unchanged display costs no
// image request. Reports are collected without waiting, whenever the change
// count is asked for or a read lock taken, and never while a reader holds
// the screen, so that under the read lock the count belongs to the pixels
// seen.
//
// A display that goes away leaves its last picture served, unchanged, until
// reconnect() finds it again, possibly at another size: the screen takes the
// new size between two readers and counts a change of the whole of it.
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

class XDisplayScreen final : public CaptureSource {
 public:
  // Connects to `displayName` (":1"; empty: $DISPLAY) and watches its root
  // window. Null, with `error` set to a one-line reason, when there is no
  // such display, it cannot report damage, or its pixels cannot be served.
  static std::unique_ptr<XDisplayScreen> open(std::string_view displayName, std::string& error);
  ~XDisplayScreen() override;

  int width() const override { return m_width.load(); }
  int height() const override { return m_height.load(); }
  int bitsPerPixel() const override { return m_bitsPerPixel.load(); }
  const std::array<PaletteEntry, 256>& systemPalette() const override;

  gdi::PixelView lockForReading() override;
  void unlockReading() override;

  std::uint64_t generation() const override;
  std::vector<RECT> changedSince(std::uint64_t generation) const override;
  std::uint64_t waitForChange(std::uint64_t generation, int wakeFd, ChangeDeadline deadline) override;

  // The display's name, as given or as $DISPLAY named it.
  const std::string& displayName() const { return m_name; }
  // Images come through shared memory rather than in replies.
  bool sharesMemory() const;
  // Returns true once the display is gone (its connection closed), false as
  // soon as `wakeFd` is readable. One caller at a time, the one that
  // reconnects.
  bool waitUntilLost(int wakeFd) const;
  // Connects to the display of the same name again and serves it from now
  // on; false, with `error` set as open() sets it, when it cannot.
  bool reconnect(std::string& error);
  // Image requests sent to the display so far.
  std::uint64_t imageRequests() const;

 private:
  struct Display;  // the connection and what reads and watches the display

  explicit XDisplayScreen(std::unique_ptr<Display> display);
  static std::unique_ptr<Display> connect(std::string_view displayName, std::string& error);
  RECT whole() const { return {0, 0, m_width.load(), m_height.load()}; }
  // With m_mutex held and no reader: serves `display` from now on.
  void take(std::unique_ptr<Display>& display);
  // All with m_mutex held and no reader.
  void collectDamage() const;
  void markStale(const RECT& area) const;
  void refresh();

  const std::string m_name;
  std::unique_ptr<Display> m_display;  // replaced only while there is no reader
  // Read without the lock (the frame pipeline asks before it locks); written
  // with it, while there is no reader.
  std::atomic<int> m_width{0};
  std::atomic<int> m_height{0};
  std::atomic<int> m_bitsPerPixel{0};

  mutable std::mutex m_mutex;
  std::condition_variable m_noReaders;
  int m_readers = 0;
  std::vector<std::uint8_t> m_shadow;  // empty when the reader keeps the frame
  std::uint8_t* m_pixels = nullptr;    // the frame or the shadow; changed only while there is no reader
  mutable ChangeHistory m_history;
  // Areas of the copy older than the display; at first all of it.
  mutable std::vector<RECT> m_stale;
  mutable bool m_wholeStale = true;
  mutable bool m_fetchFailed = false;  // a stale area the display gave no image for
  std::uint64_t m_imageRequests = 0;
};

}  // namespace device
