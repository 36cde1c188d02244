// Working the program's dialogs as a person would: a running device with the
// program's dialog templates, a window standing for the main dialog, and
// scripts whose steps tap and type while a dialog runs modally.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/afx/afx_dialog.h"
#include "platform/ui/window_types.h"

namespace clients_test {

// One step of a script: `act` injects input while the dialog runs; `check`
// runs once that input has been handled (for the step that ends the dialog,
// once the dialog is gone).
struct Step {
  std::string what;
  std::function<void()> act;
  std::function<void()> check;
};

// Runs `dialog` with DoModal while the steps are played in turn and returns
// its result. A dialog that does not end when the steps are done is ended
// after a time limit and the test fails.
INT_PTR RunScript(CDialog& dialog, const std::vector<Step>& steps);

// Input on the 240 x 320 screen.
void Tap(POINT screenPoint);
void DoubleTap(POINT screenPoint);
void Press(std::uint8_t virtualKey);
// Types printable ASCII text on the keyboard, with shift where it is needed.
void Type(std::u16string_view text);
void TapControl(HWND dialog, int id);
// The list box's visible row `row`, counted from the top.
POINT ListRowPoint(HWND dialog, int listId, int row);
// The shell's "ok" in the dialog's top bar.
void TapCaptionOk(HWND dialog);
// The key with `label` on the soft input panel of `dialog`.
void TapSipKey(HWND dialog, std::u16string_view label);

// A device with the standard controls and the program's dialogs, and a
// window standing for the program's main dialog that owns the dialogs.
class ProgramDialogTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace clients_test
