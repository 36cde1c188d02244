// The text shown when the command line cannot be understood.
#pragma once

#include <ostream>

namespace lumivue::viewer {

void printUsage(std::ostream& out);

}  // namespace lumivue::viewer
