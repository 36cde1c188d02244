#include "layers/include_rules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace lumivue::layers {
namespace {

struct Case {
  const char* name;
  const char* path;
  const char* text;
  const char* expected;  // the one violation, or "" for none
};

class IncludeRuleTest : public testing::TestWithParam<Case> {};

TEST_P(IncludeRuleTest, FindsTheWrongArrowWithItsLine) {
  const Case& c = GetParam();
  const auto found = IncludeViolations(c.path, c.text);
  if (std::string(c.expected).empty()) {
    EXPECT_TRUE(found.empty()) << found.front();
  } else {
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front(), c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IncludeRuleTest,
    testing::Values(
        Case{"DownIsAllowed", "src/platform/ui/desktop.cpp", "#include \"platform/gfx/screen.h\"\n#include <vector>\n",
             ""},
        Case{"OwnLayer", "src/frame/capture.cpp", "#include \"frame/capture.h\"\n", ""},
        Case{"UpIsNot", "src/platform/gfx/canvas.h", "// drawing\n\n#include \"platform/ui/window_types.h\"\n",
             "src/platform/gfx/canvas.h:3: platform/gfx may not use platform/ui (\"platform/ui/window_types.h\")"},
        Case{"FontIsBelowGfx", "src/platform/gfx/font/font.cpp", "#include \"platform/gfx/surface.h\"\n",
             "src/platform/gfx/font/font.cpp:1: platform/gfx/font may not use platform/gfx "
             "(\"platform/gfx/surface.h\")"},
        Case{"NetNeverUsesDialogs", "src/net/outbound_thread.cpp", "#include \"platform/dialogs/message_box.h\"\n",
             "src/net/outbound_thread.cpp:1: net may not use platform/dialogs (\"platform/dialogs/message_box.h\")"},
        Case{"FrameUsesGfxOnly", "src/frame/convert.cpp", "  #include \"platform/ui/window_system.h\"\n",
             "src/frame/convert.cpp:1: frame may not use platform/ui (\"platform/ui/window_system.h\")"},
        Case{"OnlyTheProgramUsesTheHost", "src/app/server_dlg.cpp", "#include \"platform/host/display_window.h\"\n",
             "src/app/server_dlg.cpp:1: app may not use platform/host (\"platform/host/display_window.h\")"},
        Case{"TheProgramDoes", "src/app/server_main.cpp", "#include \"platform/host/display_window.h\"\n", ""},
        Case{"OnlyTheProgramUsesTheXDisplay", "src/net/screen_info.cpp",
             "#include \"platform/xdisplay/x_display_screen.h\"\n",
             "src/net/screen_info.cpp:1: net may not use platform/xdisplay (\"platform/xdisplay/x_display_screen.h\")"},
        Case{"TheProgramServesTheXDisplay", "src/app/server_main_x_display.cpp",
             "#include \"platform/xdisplay/x_display_screen.h\"\n", ""},
        Case{"ABackendNeverUsesControls", "src/platform/xdisplay/x_display_screen.cpp",
             "#include \"platform/controls/edit.h\"\n",
             "src/platform/xdisplay/x_display_screen.cpp:1: platform/xdisplay may not use platform/controls "
             "(\"platform/controls/edit.h\")"},
        Case{"BackendsStayApart", "src/platform/wayland/wayland_screen.cpp",
             "#include \"platform/xdisplay/x_display_screen.h\"\n",
             "src/platform/wayland/wayland_screen.cpp:1: platform/wayland may not use platform/xdisplay "
             "(\"platform/xdisplay/x_display_screen.h\")"},
        Case{"WaylandStaysInItsBackend", "src/platform/ui/window_paint.cpp", "#include <wayland-client.h>\n",
             "src/platform/ui/window_paint.cpp:1: <wayland-client.h> belongs to platform/wayland, not platform/ui"},
        Case{"XcbStaysInTheXDisplay", "src/platform/ui/window_paint.cpp", "#include <xcb/xcb.h>\n",
             "src/platform/ui/window_paint.cpp:1: <xcb/xcb.h> belongs to platform/xdisplay, not platform/ui"},
        Case{"TheHostReadsTheXDesktop", "src/platform/host/x_desktop_windows.cpp", "#include <xcb/xcb.h>\n", ""},
        Case{"NothingUsesTheApp", "src/clients/dlg_client.cpp", "#include \"app/server_dlg.h\"\n",
             "src/clients/dlg_client.cpp:1: clients may not use app (\"app/server_dlg.h\")"},
        Case{"ServerNeverUsesTheViewer", "src/net/command_loop.cpp", "#include \"viewer/protocol/utf8.h\"\n",
             "src/net/command_loop.cpp:1: net may not use viewer/protocol (\"viewer/protocol/utf8.h\")"},
        Case{"ViewerNeverUsesTheServer", "viewer/protocol/connection.cpp", "#include \"frame/compress.h\"\n",
             "viewer/protocol/connection.cpp:1: viewer/protocol may not use frame (\"frame/compress.h\")"},
        Case{"ViewerLayers", "viewer/session/frame_feed.cpp", "#include \"viewer/window/sdl_video.h\"\n",
             "viewer/session/frame_feed.cpp:1: viewer/session may not use viewer/window "
             "(\"viewer/window/sdl_video.h\")"},
        Case{"BareNameIsAmbiguous", "viewer/app/main.cpp", "#include \"command_line.h\"\n",
             "viewer/app/main.cpp:1: \"command_line.h\" does not name its folder (src/... or viewer/...)"},
        Case{"ThirdPartyStaysInItsLayer", "src/platform/ui/window_paint.cpp", "#include <SDL.h>\n",
             "src/platform/ui/window_paint.cpp:1: <SDL.h> belongs to platform/host, not platform/ui"},
        Case{"ThirdPartyInItsLayer", "src/platform/registry/registry_sqlite.cpp", "#include <sqlite3.h>\n", ""},
        Case{"BoostStaysInTheBridge", "viewer/app/run_web.cpp", "#include <boost/asio.hpp>\n",
             "viewer/app/run_web.cpp:1: <boost/asio.hpp> belongs to viewer/web, not viewer/app"},
        Case{"TheBridgeUsesNoOtherViewerLayer", "viewer/web/relay.cpp", "#include \"viewer/protocol/socket.h\"\n",
             "viewer/web/relay.cpp:1: viewer/web may not use viewer/protocol (\"viewer/protocol/socket.h\")"},
        Case{"UnknownFolder", "src/platform/misc/thing.cpp", "",
             "src/platform/misc/thing.cpp: not in any module of the layer table"}),
    [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(IncludeRules, EveryIncludeOfTheTreePointsDown) {
  const std::filesystem::path root = LUMIVUE_SOURCE_DIR;
  std::string report;
  int files = 0;
  for (const char* top : {"src", "viewer"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / top)) {
      const auto extension = entry.path().extension();
      if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
      ++files;
      const std::string relative = entry.path().lexically_relative(root).generic_string();
      for (const std::string& problem : IncludeViolations(relative, ReadFile(entry.path()))) {
        report += problem + "\n";
      }
    }
  }
  EXPECT_GT(files, 300) << "the walk did not find the sources";
  EXPECT_TRUE(report.empty()) << report;
}

}  // namespace
}  // namespace lumivue::layers
