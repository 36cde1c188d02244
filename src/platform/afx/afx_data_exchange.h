// Data exchange between a window's controls and its members.
#pragma once

#include "platform/afx/afx_string.h"

class CWnd;

class CDataExchange {
 public:
  CDataExchange(CWnd* window, BOOL saveAndValidate) : m_pDlgWnd(window), m_bSaveAndValidate(saveAndValidate) {}

  CWnd* m_pDlgWnd;
  BOOL m_bSaveAndValidate;  // TRUE: from the controls to the members
  bool m_bFailed = false;
};

// Binds control `id` of the exchanging window to `control` (once).
void DDX_Control(CDataExchange* pDX, int id, CWnd& control);
// Copies the text of control `id` to or from `value`.
void DDX_Text(CDataExchange* pDX, int id, CString& value);
