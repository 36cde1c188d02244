#include "platform/controls/control_classes.h"

#include <memory>
#include <mutex>

#include "platform/controls/combo_box.h"
#include "platform/controls/edit_control.h"
#include "platform/controls/list_box.h"
#include "platform/controls/push_button.h"
#include "platform/controls/static_text.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_tree.h"

namespace device::controls {
namespace {

// Each window gets its own control object, kept alive by its procedure.
template <typename Control>
void registerClass(const std::u16string& name) {
  registerWindowClass(name, [] {
    auto control = std::make_shared<Control>();
    return WindowProcedure([control](HWND h, UINT m, WPARAM w, LPARAM l) { return control->handle(h, m, w, l); });
  });
}

}  // namespace

void registerControlClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    registerClass<StaticText>(u"STATIC");
    registerClass<PushButton>(u"BUTTON");
    registerClass<EditControl>(u"EDIT");
    registerClass<ListBox>(u"LISTBOX");
    registerClass<ComboBox>(u"COMBOBOX");
  });
}

}  // namespace device::controls
