// The usage text: every command and option, shown by help and --help.
#pragma once

#include <ostream>

namespace lumivue::viewer {

void printUsage(std::ostream& out);

}  // namespace lumivue::viewer
