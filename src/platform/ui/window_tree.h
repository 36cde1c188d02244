// Windows of the device: a tree of rectangles with a procedure each, owned by
// the thread that created them.
//
// Top-level windows lie on the screen in z-order; children lie in their
// parent's client area, clipped to it. A window's client area is its whole
// rectangle: frames and captions are drawn by windows of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/message_queue.h"
#include "platform/ui/window_messages.h"

namespace device {

// Makes the procedure of each new window of a class; the procedure keeps the
// window's own state.
using ProcedureFactory = std::function<WindowProcedure()>;

void registerWindowClass(const std::u16string& className, ProcedureFactory factory);

struct CreateWindowParams {
  std::u16string className;  // a registered class, or empty for `procedure`
  std::u16string text;
  UINT style = 0;
  UINT exStyle = 0;
  RECT rect;              // in the parent's client coordinates, or on the screen for top-level windows
  HWND parent = nullptr;  // with WS_CHILD: the parent; otherwise the owner
  int id = 0;
  LPARAM createParam = 0;     // passed with WM_CREATE
  WindowProcedure procedure;  // used when className is empty
};

// Sends WM_CREATE (a result of -1 destroys the window again and gives null).
HWND createWindow(const CreateWindowParams& params);
// Destroys the window and its children (WM_DESTROY to each); pending posted
// messages for them are dropped.
void destroyWindow(HWND hwnd);
bool isWindow(HWND hwnd);

// The default handling of every message a procedure does not handle itself.
LRESULT defWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

HWND parentOf(HWND hwnd);
HWND ownerOf(HWND hwnd);
std::vector<HWND> childrenOf(HWND hwnd);  // bottom first, which is creation order
std::vector<HWND> topLevelWindows();      // bottom first
// The top-level window of `hwnd` (itself for a top-level window).
HWND topLevelOf(HWND hwnd);
HWND dialogItem(HWND parent, int id);
int controlId(HWND hwnd);
std::u16string className(HWND hwnd);

UINT windowStyle(HWND hwnd);
void setWindowStyle(HWND hwnd, UINT style);
UINT windowExStyle(HWND hwnd);
// Disabling the focused window takes the focus away. Returns whether the
// window was disabled before.
bool enableWindow(HWND hwnd, bool enable);
bool isWindowEnabled(HWND hwnd);

std::u16string windowText(HWND hwnd);
void setWindowText(HWND hwnd, const std::u16string& text);
// Without copying the text: its length, and a number that changes whenever
// the text does (0 when the window is gone).
std::size_t windowTextLength(HWND hwnd);
std::uint64_t windowTextVersion(HWND hwnd);
// Replaces characters [start, end) of the text with `insert` in place, so an
// edit costs what it changes; returns the text's new version (0 when the
// window is gone or the range lies outside the text).
std::uint64_t replaceWindowText(HWND hwnd, std::size_t start, std::size_t end, std::u16string_view insert);

}  // namespace device
