// The application object: the program lives as long as its main dialog,
// which serves the backend the program gives it.
#pragma once

#include "platform/afx/afx_win_app.h"
#include "platform/ui/backend.h"

class CServerApp : public CWinApp {
 public:
  CServerApp();

  // Runs the main dialog to its end; FALSE, so the program then ends.
  BOOL InitInstance() override;

  // What the main dialog's workers serve; set before the application runs.
  device::Backend* m_pBackend = nullptr;

  DECLARE_MESSAGE_MAP()
};
