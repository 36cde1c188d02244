// The application object: the program lives as long as its main dialog.
#pragma once

#include "platform/afx/afx_win_app.h"

class CServerApp : public CWinApp {
 public:
  CServerApp();

  // Runs the main dialog to its end; FALSE, so the program then ends.
  BOOL InitInstance() override;

  DECLARE_MESSAGE_MAP()
};
