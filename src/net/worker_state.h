// What the worker threads and the main dialog share: the state message, its
// parameters, and the five shared globals.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/ui/window_types.h"

inline constexpr UINT WM_WORKER_STATE = WM_USER + 20;  // 0x0414

// wParam of WM_WORKER_STATE: which worker reports.
inline constexpr WPARAM WORKER_OUTBOUND = 1;
inline constexpr WPARAM WORKER_LISTENER = 2;
// The program: a served X display went away or came back.
inline constexpr WPARAM WORKER_X_DISPLAY = 3;

// lParam with WORKER_LISTENER.
inline constexpr LPARAM LISTEN_WAITING = 0;
inline constexpr LPARAM LISTEN_CONNECTED = 1;
inline constexpr LPARAM LISTEN_STOPPED = 2;

// lParam with WORKER_OUTBOUND.
inline constexpr LPARAM OUTBOUND_ENDED = 0;
inline constexpr LPARAM OUTBOUND_CONNECTED = 1;

inline constexpr int STATUS_TEXT_CHARS = 100;  // terminator included
inline constexpr int TARGET_TEXT_BYTES = 256;  // terminator included

// The status text a worker reports with WM_WORKER_STATE. Writers replace it
// whole and readers copy it whole, so the dialog never shows a torn text.
class CStatusText {
 public:
  // Stores at most STATUS_TEXT_CHARS - 1 characters of `text`.
  void Set(const char16_t* text);
  void Clear() { Set(u""); }
  std::u16string Get() const;

 private:
  mutable std::mutex m_mutex;
  char16_t m_szText[STATUS_TEXT_CHARS] = {};
};

extern CStatusText g_szStatus;
// Set once by the main dialog before the first worker starts.
extern std::atomic<HWND> g_hWndMain;
// 1 while the listening thread is to go on; written by the dialog only.
extern std::atomic<std::int32_t> g_bServerRunning;
// 1 while the device connects out or serves the viewer it reached: set by the
// main dialog when it creates the outbound thread and by that thread itself,
// cleared by that thread.
extern std::atomic<std::int32_t> g_bOutboundActive;
// host:port in the ANSI code page; complete before the outbound thread starts.
extern char g_szTarget[TARGET_TEXT_BYTES];
