// The program's resource table; installed into the device at start.
#pragma once

#include "platform/ui/resources.h"

const device::ResourceTable& ProgramResources();
