// The usage text: every command and option, shown by help and --help, and
// after a command line that cannot be understood.
#pragma once

#include <ostream>

namespace lumivue::viewer {

void printUsage(std::ostream& out);

}  // namespace lumivue::viewer
