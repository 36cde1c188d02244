// lumivue-viewer: the reference viewer for a device running the server.
#include <exception>
#include <iostream>
#include <string_view>
#include <variant>
#include <vector>

#include "viewer/app/command_line.h"
#include "viewer/app/run_info.h"
#include "viewer/app/run_input.h"
#include "viewer/app/run_snapshot.h"
#include "viewer/app/run_view.h"
#include "viewer/app/run_web.h"
#include "viewer/app/usage.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

template <typename... Runs>
struct Dispatch : Runs... {
  using Runs::operator()...;
};

}  // namespace

int main(int argc, char** argv) {
  using namespace lumivue::viewer;
  const std::vector<std::string_view> arguments(argc > 1 ? argv + 1 : argv, argc > 1 ? argv + argc : argv);

  Command command;
  try {
    command = parseCommandLine(arguments);
  } catch (const UsageError& error) {
    // One line: the whole usage would bury what went wrong.
    std::cerr << "lumivue-viewer: " << error.what() << "; see lumivue-viewer --help\n";
    return kExitUsage;
  }

  try {
    std::visit(Dispatch{
                   [](const HelpCommand&) { printUsage(std::cout); },
                   [](const InfoCommand& chosen) { runInfo(chosen, std::cout); },
                   [](const SnapshotCommand& chosen) { runSnapshot(chosen, std::cout); },
                   [](const ViewCommand& chosen) { runView(chosen, std::cout); },
                   [](const TapCommand& chosen) { runTap(chosen); },
                   [](const KeyCommand& chosen) { runKey(chosen); },
                   [](const TypeCommand& chosen) { runType(chosen); },
                   [](const WebCommand& chosen) { runWeb(chosen, std::cout); },
               },
               command);
  } catch (const std::exception& error) {
    std::cerr << "lumivue-viewer: " << error.what() << "\n";
    return kExitFailure;
  }
  return 0;
}
