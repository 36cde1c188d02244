#include "platform/afx/afx_message_map.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, {nullptr}}};
  static const AFX_MSGMAP map = {nullptr, entries};
  return &map;
}

namespace {

bool Matches(const AFX_MSGMAP_ENTRY& entry, UINT message, WPARAM wParam) {
  if (entry.nMessage != message) return false;
  if (message != WM_COMMAND) return true;
  const auto id = static_cast<UINT>(wParam & 0xFFFF);
  const auto code = static_cast<UINT>((wParam >> 16) & 0xFFFF);
  return entry.nCode == code && id >= entry.nID && id <= entry.nLastID;
}

}  // namespace

bool CCmdTarget::DispatchMapped(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
       map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->nSig != AfxSig_end; ++entry) {
      if (!Matches(*entry, message, wParam)) continue;
      if (entry->nSig == AfxSig_lwl) {
        result = (this->*entry->pfn.lwl)(wParam, lParam);
      } else {
        (this->*entry->pfn.vv)();
        result = 0;
      }
      return true;
    }
  }
  return false;
}
