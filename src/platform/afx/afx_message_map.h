// Message maps: static tables that route a window's messages and its
// controls' notifications to member functions, walked from the most derived
// class to its bases.
#pragma once

#include "platform/afx/afx_object.h"
#include "platform/afx/afx_types.h"
#include "platform/ui/window_messages.h"

class CCmdTarget;

// The handler shapes a table entry can name.
enum AfxSig : int {
  AfxSig_end = 0,  // marks the end of a table
  AfxSig_vv,       // void Handler()
  AfxSig_lwl,      // LRESULT Handler(WPARAM, LPARAM)
};

using AFX_PMSG = void (CCmdTarget::*)();
using AFX_PMSG_LWL = LRESULT (CCmdTarget::*)(WPARAM, LPARAM);

// The handler, in the member that nSig names.
union AfxHandler {
  AFX_PMSG vv;
  AFX_PMSG_LWL lwl;
};

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;  // WM_COMMAND for notifications
  UINT nCode;     // notification code (WM_COMMAND only)
  UINT nID;       // control id (WM_COMMAND only)
  UINT nLastID;
  AfxSig nSig;
  AfxHandler pfn;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)

 public:
  // Runs the handler the message maps name for the message, if any.
  bool DispatchMapped(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const { return GetThisMessageMap(); }
};

#define DECLARE_MESSAGE_MAP()                   \
 public:                                        \
  static const AFX_MSGMAP* GetThisMessageMap(); \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
    using ThisClass [[maybe_unused]] = theClass;                                    \
    using TheBaseClass = baseClass;                                                 \
    static const AFX_MSGMAP_ENTRY entries[] = {
#define END_MESSAGE_MAP()                                                    \
  {                                                                          \
    0, 0, 0, 0, AfxSig_end, { nullptr }                                      \
  }                                                                          \
  }                                                                          \
  ;                                                                          \
  static const AFX_MSGMAP map = {&TheBaseClass::GetThisMessageMap, entries}; \
  return &map;                                                               \
  }

// A notification `code` from control `id`: void Handler().
#define ON_CONTROL(code, id, memberFxn) \
  {WM_COMMAND,                          \
   static_cast<UINT>(code),             \
   static_cast<UINT>(id),               \
   static_cast<UINT>(id),               \
   AfxSig_vv,                           \
   {.vv = static_cast<AFX_PMSG>(&ThisClass::memberFxn)}},
// A private message: LRESULT Handler(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn) \
  {static_cast<UINT>(message), 0, 0, 0, AfxSig_lwl, {.lwl = static_cast<AFX_PMSG_LWL>(&ThisClass::memberFxn)}},
#define ON_WM_PAINT() {WM_PAINT, 0, 0, 0, AfxSig_vv, {.vv = static_cast<AFX_PMSG>(&ThisClass::OnPaint)}},
