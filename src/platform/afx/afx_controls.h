// The standard controls as the framework's programs drive them: thin objects
// that send the control's messages to the bound window.
#pragma once

#include "platform/afx/afx_wnd.h"
#include "platform/controls/control_messages.h"

// The notification codes and messages programs name, at the framework's scope.
using device::controls::BN_CLICKED;
using device::controls::CB_ADDSTRING;
using device::controls::CB_ERR;
using device::controls::CB_GETCURSEL;
using device::controls::CB_GETITEMDATA;
using device::controls::CB_RESETCONTENT;
using device::controls::CB_SETITEMDATA;
using device::controls::CBN_EDITCHANGE;
using device::controls::CBN_SELCHANGE;
using device::controls::LB_ADDSTRING;
using device::controls::LB_ERR;
using device::controls::LB_GETCURSEL;
using device::controls::LB_GETITEMDATA;
using device::controls::LB_RESETCONTENT;
using device::controls::LB_SETCURSEL;
using device::controls::LB_SETITEMDATA;
using device::controls::LBN_DBLCLK;
using device::controls::LBN_SELCHANGE;

#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)

class CButton : public CWnd {};

class CListBox : public CWnd {
 public:
  int AddString(LPCTSTR text) { return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
  void ResetContent() { SendMessage(LB_RESETCONTENT); }
  int GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
  int SetCurSel(int index) { return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index))); }
  void* GetItemDataPtr(int index) const {
    return reinterpret_cast<void*>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(index)));
  }
  int SetItemDataPtr(int index, void* data) {
    return static_cast<int>(SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(data)));
  }
  void GetText(int index, CString& text) const;
};

class CComboBox : public CWnd {
 public:
  int AddString(LPCTSTR text) { return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
  void ResetContent() { SendMessage(CB_RESETCONTENT); }
  int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
  void* GetItemDataPtr(int index) const {
    return reinterpret_cast<void*>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index)));
  }
  int SetItemDataPtr(int index, void* data) {
    return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(data)));
  }
};
