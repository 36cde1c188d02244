// lumivue-viewer's words about its own command line: the usage on request,
// and one line for a command line it cannot understand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/server_process.h"

namespace lumivue::viewer {
namespace {

using namespace std::chrono_literals;
using test_support::ProgramResult;

ProgramResult viewer(const std::vector<std::string>& arguments) {
  return test_support::RunProgram(test_support::ViewerProgram(), arguments, 60s);
}

TEST(ViewerUsage, HelpPrintsTheUsageOnStandardOutput) {
  const std::vector<std::vector<std::string>> asking = {{"--help"}, {"help"}, {"connect", "--help"}};
  for (const auto& arguments : asking) {
    const std::string name = ::testing::PrintToString(arguments);
    const ProgramResult result = viewer(arguments);
    EXPECT_EQ(result.exitCode, 0) << name << ": " << result.output;
    EXPECT_EQ(result.standardOutput.rfind("usage: lumivue-viewer connect HOST[:PORT]", 0), 0u) << name;
    // The whole text, down to its last option.
    EXPECT_NE(result.standardOutput.find("  --timeout MS"), std::string::npos) << name;
    EXPECT_EQ(result.standardError, "") << name;
  }
}

TEST(ViewerUsage, UsageErrorIsOneLineThatPointsToHelp) {
  struct Case {
    std::vector<std::string> arguments;
    const char* what;
  };
  const Case cases[] = {
      {{}, "no command given"},
      {{"--foo"}, "unknown option \"--foo\""},
      {{"connect", "h", "--foo"}, "unknown option \"--foo\""},
      {{"frobnicate"}, "unknown command \"frobnicate\""},
      {{"tap", "h", "ten", "5"}, "X needs a number, not \"ten\""},
  };
  for (const Case& c : cases) {
    const std::string name = ::testing::PrintToString(c.arguments);
    const ProgramResult result = viewer(c.arguments);
    EXPECT_EQ(result.exitCode, 2) << name;
    EXPECT_EQ(result.standardError, "lumivue-viewer: " + std::string(c.what) + "; see lumivue-viewer --help\n") << name;
    EXPECT_EQ(result.standardOutput, "") << name;
  }
}

}  // namespace
}  // namespace lumivue::viewer
