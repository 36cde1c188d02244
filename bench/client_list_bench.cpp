// The main dialog's start with a long client list: the list read from the
// registry in a home folder of its own, and the sorted chooser filled with it.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <new>
#include <string>

#include "clients/client_chooser.h"
#include "clients/client_entry.h"
#include "clients/client_store.h"
#include "platform/afx/afx_controls.h"
#include "platform/afx/afx_ptr_list.h"
#include "platform/controls/control_classes.h"
#include "platform/controls/control_messages.h"
#include "platform/core/device_config.h"
#include "platform/gfx/screen.h"
#include "platform/registry/registry_database.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_paint.h"
#include "platform/ui/window_tree.h"

namespace {

namespace ctl = device::controls;

// Names in no particular order, so that the sorted chooser inserts all over
// its list, as with names a person gives.
CString NameOf(long i, long count) {
  char text[32];
  std::snprintf(text, sizeof text, "Viewer %06ld", (i * 7919 + 13) % count);
  return CString(std::u16string(text, text + std::char_traits<char>::length(text)));
}

CString HostOf(long i) {
  char text[32];
  std::snprintf(text, sizeof text, "10.%ld.%ld.%ld:5900", (i >> 16) & 255, (i >> 8) & 255, i & 255);
  return CString(std::u16string(text, text + std::char_traits<char>::length(text)));
}

void StoreClients(long count) {
  CPtrList clients;
  for (long i = 0; i < count; ++i) {
    auto* entry = new (std::nothrow) CClientEntry;
    if (entry == nullptr) break;
    entry->m_strName = NameOf(i, count);
    entry->m_strHost = HostOf(i);
    clients.AddTail(entry);
  }
  SaveClientList(clients);
  ClearClientList(clients);
}

void BM_LoadAndFillClientChooser(benchmark::State& state) {
  const long count = static_cast<long>(state.range(0));
  std::string home = (std::filesystem::temp_directory_path() / "lumivue-bench-XXXXXX").string();
  if (::mkdtemp(home.data()) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const device::DeviceConfig saved = device::config();
  device::DeviceConfig config = saved;
  config.homeDirectory = home;
  device::setConfig(config);
  device::registry::closeRegistry();
  StoreClients(count);

  device::initScreen({240, 320, 16});
  device::startWindowSystem();
  ctl::registerControlClasses();
  device::CreateWindowParams parent;
  parent.rect = {0, 0, 240, 320};
  parent.style = WS_VISIBLE;
  parent.procedure = device::defWindowProc;
  const HWND dialog = device::createWindow(parent);
  device::CreateWindowParams combo;
  combo.className = u"COMBOBOX";
  combo.style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | ctl::CBS_DROPDOWN | ctl::CBS_SORT;
  combo.rect = {7, 43, 101, 118};
  combo.parent = dialog;
  combo.id = 1000;
  CComboBox chooser;
  chooser.Attach(device::createWindow(combo));

  CPtrList clients;
  for (auto _ : state) {
    LoadClientList(clients);
    FillClientChooser(chooser, clients);
  }
  if (chooser.SendMessage(ctl::CB_GETCOUNT) != count) state.SkipWithError("the chooser lost entries");
  state.SetComplexityN(state.range(0));

  ClearClientList(clients);
  device::destroyWindow(dialog);
  device::stopWindowSystem();
  device::registry::closeRegistry();
  device::setConfig(saved);
  std::filesystem::remove_all(home);
}

}  // namespace

BENCHMARK(BM_LoadAndFillClientChooser)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond)->Complexity();
