#include "platform/afx/afx_win_app.h"

#include "platform/ui/message_queue.h"

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

namespace {
CWinApp* g_pApp = nullptr;
}

CWinApp::CWinApp() { g_pApp = this; }

CWinApp::~CWinApp() {
  if (g_pApp == this) g_pApp = nullptr;
}

int CWinApp::Run() {
  device::Message message;
  while (device::getMessage(message)) device::dispatchMessage(message);
  m_nQuitCode = static_cast<int>(message.wParam);
  return ExitInstance();
}

CWinApp* AfxGetApp() { return g_pApp; }

int AfxWinMain() {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return -1;
  if (!app->InitInstance()) return app->ExitInstance();
  return app->Run();
}
