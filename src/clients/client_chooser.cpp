#include "clients/client_chooser.h"

#include <algorithm>
#include <vector>

#include "clients/client_entry.h"

void FillClientChooser(CComboBox& chooser, CPtrList& clients) {
  // Given in the chooser's own order, each name lands at the end of the
  // sorted items instead of moving every item after it. The sort is stable,
  // so equal names keep the order the chooser would have given them.
  std::vector<CClientEntry*> entries;
  entries.reserve(static_cast<std::size_t>(clients.GetCount()));
  for (POSITION position = clients.GetHeadPosition(); position != nullptr;) {
    auto* entry = static_cast<CClientEntry*>(clients.GetNext(position));
    if (entry != nullptr) entries.push_back(entry);
  }
  std::stable_sort(entries.begin(), entries.end(), [](const CClientEntry* a, const CClientEntry* b) {
    return CompareTextNoCase(a->m_strName.str(), b->m_strName.str()) < 0;
  });
  chooser.ResetContent();
  for (CClientEntry* entry : entries) {
    const int index = chooser.AddString(entry->m_strName);
    if (index >= 0) chooser.SetItemDataPtr(index, entry);
  }
}
