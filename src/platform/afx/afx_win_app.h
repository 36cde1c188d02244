// The application object: the framework starts the program through it.
#pragma once

#include "platform/afx/afx_wnd.h"
#include "platform/ui/resources.h"

class CWinApp : public CCmdTarget {
  DECLARE_DYNAMIC(CWinApp)

 public:
  // The one application object registers itself; the framework's start-up finds it.
  CWinApp();
  ~CWinApp() override;
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // The program's main window; a modal dialog without an owner is owned by it.
  CWnd* m_pMainWnd = nullptr;

  // FALSE ends the program at once (after ExitInstance), TRUE runs the message loop.
  virtual BOOL InitInstance() { return TRUE; }
  // Returns the program's exit code: that of WM_QUIT when the loop ran.
  virtual int ExitInstance() { return m_nQuitCode; }
  // Dispatches messages until WM_QUIT, then returns ExitInstance's code.
  virtual int Run();

  // The program's icon `nIDResource`; null when there is none.
  HICON LoadIcon(UINT nIDResource) const { return device::loadIcon(nIDResource); }

 protected:
  int m_nQuitCode = 0;
};

CWinApp* AfxGetApp();

// The framework's start-up: InitInstance, then the message loop or the end.
// Returns the program's exit code.
int AfxWinMain();
