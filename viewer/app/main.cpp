// lumivue-viewer: a command-line viewer for a device running the server.
#include <exception>
#include <iostream>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "app/command_line.h"
#include "app/run_info.h"
#include "app/run_snapshot.h"
#include "app/usage.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

}  // namespace

int main(int argc, char** argv) {
  using namespace lumivue::viewer;
  const std::vector<std::string_view> arguments(argc > 1 ? argv + 1 : argv, argc > 1 ? argv + argc : argv);

  Command command;
  try {
    command = parseCommandLine(arguments);
  } catch (const UsageError& error) {
    std::cerr << "lumivue-viewer: " << error.what() << "\n";
    printUsage(std::cerr);
    return kExitUsage;
  }

  try {
    std::visit(
        [](const auto& chosen) {
          if constexpr (std::is_same_v<std::decay_t<decltype(chosen)>, InfoCommand>) {
            runInfo(chosen, std::cout);
          } else {
            runSnapshot(chosen, std::cout);
          }
        },
        command);
  } catch (const std::exception& error) {
    std::cerr << "lumivue-viewer: " << error.what() << "\n";
    return kExitFailure;
  }
  return 0;
}
