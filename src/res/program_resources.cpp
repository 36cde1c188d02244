#include "res/program_resources.h"

#include <array>

#include "res/app_icon.h"
#include "res/resource_ids.h"

namespace {

constexpr std::array<device::StringResource, 3> kStrings = {{
    {IDS_WAITING, u"Waiting for connection..."},
    {IDS_CLIENT_CONNECTED, u"Client %d.%d.%d.%d is connected"},
    {IDS_OUTBOUND_CONNECTED, u"Client is connected."},
}};

}  // namespace

const device::ResourceTable& ProgramResources() {
  static const IconImage icon = ProgramIcon(IDI_APP_ICON);
  static const std::array<device::IconResource, 1> icons = {{{IDI_APP_ICON, icon.width, icon.height, icon.argb}}};
  static const device::ResourceTable table{kStrings, icons};
  return table;
}
