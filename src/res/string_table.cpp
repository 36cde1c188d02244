#include <array>

#include "res/program_resources.h"
#include "res/resource_ids.h"

namespace {

constexpr std::array<device::StringResource, 3> kStrings = {{
    {IDS_WAITING, u"Waiting for connection..."},
    {IDS_CLIENT_CONNECTED, u"Client %d.%d.%d.%d is connected"},
    {IDS_OUTBOUND_CONNECTED, u"Client is connected."},
}};

const device::ResourceTable kTable{kStrings};

}  // namespace

const device::ResourceTable& ProgramResources() { return kTable; }
