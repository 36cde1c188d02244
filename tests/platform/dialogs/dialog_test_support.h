// What the dialog tests share: a running window system on a 240x320 screen,
// small control classes whose WM_GETDLGCODE answers the test chooses, input
// helpers, and a watchdog that ends a modal loop that would never end.
#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/dialog_template.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_types.h"

namespace dialog_test {

inline constexpr int kScreenWidth = 240;
inline constexpr int kScreenHeight = 320;

// Fake controls. Each records the keys and characters that reach it; the
// edits add typed characters to their text.
inline constexpr char16_t kLabel[] = u"TestLabel";    // DLGC_STATIC
inline constexpr char16_t kEdit[] = u"TestEdit";      // DLGC_WANTCHARS | DLGC_WANTARROWS
inline constexpr char16_t kGreedy[] = u"TestGreedy";  // DLGC_WANTALLKEYS | DLGC_WANTCHARS
inline constexpr char16_t kTabber[] = u"TestTabber";  // DLGC_WANTTAB | DLGC_WANTCHARS
// DLGC_DEFPUSHBUTTON with BS_DEFPUSHBUTTON, else DLGC_UNDEFPUSHBUTTON; a tap
// sends BN_CLICKED to the parent.
inline constexpr char16_t kButton[] = u"TestButton";

struct Received {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  friend bool operator==(const Received&, const Received&) = default;
};

// Ends a modal loop after a time limit by posting WM_QUIT to the test's
// thread, so that a fault fails the test instead of hanging it.
class Watchdog {
 public:
  explicit Watchdog(HWND windowOnTestThread);
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;
  bool fired() const;

 private:
  mutable std::mutex m_mutex;
  std::condition_variable m_done;
  bool m_finished = false;
  bool m_fired = false;
  std::thread m_thread;
};

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Hands every queued message to its window through the dialog manager
  // until the queue stays empty.
  void pump(HWND dialog);
  // Everything the fake controls received since the last call.
  std::vector<Received> takeReceived();

  // A plain top-level window filling the screen, standing in for a program's
  // main window; activated.
  HWND makeMainWindow(device::WindowProcedure procedure);

  static device::DialogItem item(int id, const char16_t* className, int x, int y, UINT style,
                                 const char16_t* text = u"");
  // A captioned dialog of 100 x 60 dialog units at (10, 10).
  static device::DialogTemplate smallDialog(std::vector<device::DialogItem> items);
  // The same items in a full-screen shell dialog.
  static device::DialogTemplate shellDialog(std::vector<device::DialogItem> items);

  static void press(std::uint8_t key);
  static void pressWithShift(std::uint8_t key);
  // Stylus down and up at a screen pixel.
  static void tap(int x, int y);
  static void tapCentreOf(const RECT& screenRect);
  static POINT centreOf(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
};

}  // namespace dialog_test
