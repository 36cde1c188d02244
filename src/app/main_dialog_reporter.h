// What a person sees of the outbound worker: a box when the viewer's
// connection cannot be set up, and the main dialog out of the way while a
// viewer is served.
#pragma once

#include "net/outbound_reporter.h"
#include "platform/afx/afx_wnd.h"

class CMainDialogReporter : public OutboundReporter {
 public:
  // `dialog` must outlive the outbound thread.
  explicit CMainDialogReporter(CWnd& dialog) : m_dialog(dialog) {}

  void SocketOptionFailed() override;
  void ServingStarted() override;
  void ServingEnded() override;

 private:
  CWnd& m_dialog;
};
