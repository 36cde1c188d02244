// A window as the framework's programs see it: an object bound to a window
// handle, whose messages go through its message map first.
#pragma once

#include "platform/afx/afx_message_map.h"
#include "platform/afx/afx_string.h"
#include "platform/dialogs/dialog_codes.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_position.h"

// The show commands programs name, at the framework's scope.
using device::SW_HIDE;
using device::SW_SHOW;

class CDataExchange;

class CWnd : public CCmdTarget {
  DECLARE_DYNAMIC(CWnd)

 public:
  HWND m_hWnd = nullptr;

  CWnd() = default;
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND GetSafeHwnd() const { return m_hWnd; }
  // Binds an existing window to this object without taking over its messages.
  bool Attach(HWND hwnd);
  HWND Detach();

  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  void GetWindowText(CString& text) const;
  void SetWindowText(LPCTSTR text);
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL ShowWindow(int command);
  // Paints what is pending now rather than when the message loop next idles:
  // for a handler about to block, so the screen shows what it changed first.
  void UpdateWindow();
  HWND GetDlgItem(int id) const;
  void SetDlgItemText(int id, LPCTSTR text);
  // A message box owned by this window, which is disabled until the box is
  // closed; IDOK then, 0 when it could not be shown. MB_OK is the only type.
  int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType = MB_OK);
  // Centres the window over `pAlternateOwner`, or over the screen when it is
  // null or the desktop.
  void CenterWindow(CWnd* pAlternateOwner = nullptr);

  // The desktop: the whole screen, behind every window.
  static CWnd* GetDesktopWindow();

  // Routes a message of the window to the message map; true when a handler ran.
  bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

  virtual void DoDataExchange(CDataExchange* pDX);
  // Copies between the controls and the members: TRUE from the controls.
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
};
