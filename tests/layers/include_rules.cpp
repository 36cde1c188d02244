#include "layers/include_rules.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace lumivue::layers {
namespace {

// Items of a comma-separated list the build passes in.
std::vector<std::string> Items(std::string_view list) {
  std::vector<std::string> items;
  while (!list.empty()) {
    const std::size_t comma = std::min(list.find(','), list.size());
    if (comma > 0) items.emplace_back(list.substr(0, comma));
    list.remove_prefix(std::min(comma + 1, list.size()));
  }
  return items;
}

// The backends, as src/platform/CMakeLists.txt lists them: each a layer of
// its own that uses ui and below, and that only the program uses. A new one
// needs no line here.
const std::vector<std::string>& Backends() {
  static const std::vector<std::string> modules = [] {
    std::vector<std::string> found;
    for (const std::string& backend : Items(LUMIVUE_BACKENDS)) found.push_back("platform/" + backend);
    return found;
  }();
  return modules;
}

// Each module and what it may include besides itself. Written out in full
// rather than derived (but for the backends, which are all alike), so that
// the table reads as the picture in docs/architecture.md.
const std::map<std::string, std::set<std::string>>& Allowed() {
  static const std::map<std::string, std::set<std::string>> table = [] {
    const std::set<std::string> gfx = {"platform/gfx", "platform/gfx/font", "platform/core"};
    std::set<std::string> ui = gfx;
    ui.insert("platform/ui");
    std::set<std::string> dialogs = ui;
    dialogs.insert({"platform/controls", "platform/dialogs"});
    std::set<std::string> afx = dialogs;
    afx.insert("platform/afx");

    std::map<std::string, std::set<std::string>> t;
    t["platform/core"] = {};
    t["platform/net"] = {"platform/core"};
    t["platform/gfx/font"] = {"platform/core"};
    t["platform/gfx"] = {"platform/gfx/font", "platform/core"};
    for (const std::string& backend : Backends()) t[backend] = ui;
    t["platform/registry"] = {"platform/core"};
    t["platform/ui"] = gfx;
    t["platform/host"] = ui;
    t["platform/host"].insert("platform/net");
    t["platform/controls"] = ui;
    t["platform/dialogs"] = dialogs;
    t["platform/afx"] = dialogs;
    t["res"] = ui;
    t["frame"] = {"platform/gfx", "platform/core"};
    t["input"] = ui;
    t["net"] = ui;
    t["net"].insert({"frame", "input", "res", "platform/net"});
    t["clients"] = afx;
    t["clients"].insert({"platform/registry", "res"});
    t["app"] = afx;
    t["app"].insert({"platform/registry", "platform/net", "res", "frame", "input", "net", "clients"});
    t["viewer/protocol"] = {};
    t["viewer/session"] = {"viewer/protocol"};
    t["viewer/window"] = {"viewer/session", "viewer/protocol"};
    t["viewer/web"] = {};
    t["viewer/app"] = {"viewer/window", "viewer/session", "viewer/protocol", "viewer/web"};
    return t;
  }();
  return table;
}

// Third-party headers and the module each is private to, with the others
// that may share it: the viewer's counterpart, or a second layer that ties
// the device to the same machine.
struct ThirdParty {
  std::string prefix;
  std::string module;
  std::array<std::string, 2> otherModules;
};
const ThirdParty kShared[] = {
    {"SDL", "platform/host", {"viewer/window"}},
    {"png.h", "platform/ui", {"viewer/protocol"}},
    {"sqlite3", "platform/registry", {}},
    {"ft2build", "platform/gfx/font", {}},
    {"freetype", "platform/gfx/font", {}},
    // The viewer's window looks for the device's on the same X desktop.
    {"xcb/", "platform/xdisplay", {"platform/host", "viewer/window"}},
    // The names of keys, which every backend speaks: constants only.
    {"X11/keysym.h", "platform/ui", {"platform/xdisplay", "platform/host"}},
    {"X11/", "platform/xdisplay", {"platform/host"}},
    {"boost", "", {"viewer/web"}},
};

// The shared ones, then those a backend's folder names its own
// ("prefix=backend"), which no other module may include.
const std::vector<ThirdParty>& ThirdParties() {
  static const std::vector<ThirdParty> all = [] {
    std::vector<ThirdParty> found(std::begin(kShared), std::end(kShared));
    for (const std::string& item : Items(LUMIVUE_BACKEND_HEADERS)) {
      const std::size_t equals = item.find('=');
      found.push_back({item.substr(0, equals), "platform/" + item.substr(equals + 1), {}});
    }
    return found;
  }();
  return all;
}

// The program's own files (its entry point and what it keeps beside it) are
// the only ones that may reach the layers that tie the device to the machine:
// the host and the served displays.
constexpr std::string_view kProgram = "src/app/server_main";
bool OnlyForTheProgram(std::string_view module) {
  return module == "platform/host" || std::find(Backends().begin(), Backends().end(), module) != Backends().end();
}

// Joins pieces without operator+ chains, which GCC 12 misreads as overlapping copies.
std::string Text(std::initializer_list<std::string_view> pieces) {
  std::string out;
  for (std::string_view piece : pieces) out += piece;
  return out;
}

std::string ModuleOfInclude(std::string_view name) {
  const std::string asSource = name.starts_with("viewer/") ? std::string(name) : Text({"src/", name});
  return ModuleOfSource(asSource);
}

std::string CheckQuoted(std::string_view path, const std::string& from, std::string_view name) {
  const std::string to = ModuleOfInclude(name);
  if (to.empty() || name.find('/') == std::string_view::npos) {
    return Text({"\"", name, "\" does not name its folder (src/... or viewer/...)"});
  }
  if (to == from) return {};
  if (OnlyForTheProgram(to) && path.starts_with(kProgram)) return {};
  const auto& allowed = Allowed().at(from);
  if (allowed.count(to) != 0) return {};
  return Text({from, " may not use ", to, " (\"", name, "\")"});
}

std::string CheckAngled(const std::string& from, std::string_view name) {
  for (const ThirdParty& library : ThirdParties()) {
    if (!name.starts_with(library.prefix)) continue;
    if (from == library.module) return {};
    for (const std::string& other : library.otherModules) {
      if (!other.empty() && from == other) return {};
    }
    return Text({"<", name, "> belongs to ", library.module.empty() ? library.otherModules[0] : library.module,
                 ", not ", from});
  }
  return {};
}

}  // namespace

std::string ModuleOfSource(std::string_view path) {
  std::string_view rest;
  std::string prefix;
  if (path.starts_with("src/")) {
    rest = path.substr(4);
  } else if (path.starts_with("viewer/")) {
    rest = path.substr(7);
    prefix = "viewer/";
  } else {
    return {};
  }
  const auto first = rest.find('/');
  if (first == std::string_view::npos) return {};
  std::string module = prefix + std::string(rest.substr(0, first));
  if (module != "platform") return Allowed().count(module) != 0 ? module : std::string();
  rest = rest.substr(first + 1);
  const auto second = rest.find('/');
  if (second == std::string_view::npos) return {};
  module = Text({module, "/", rest.substr(0, second)});
  if (module == "platform/gfx" && rest.substr(second + 1).starts_with("font/")) module += "/font";
  return Allowed().count(module) != 0 ? module : std::string();
}

std::vector<std::string> IncludeViolations(std::string_view path, std::string_view text) {
  std::vector<std::string> found;
  const std::string from = ModuleOfSource(path);
  if (from.empty()) {
    found.push_back(Text({path, ": not in any module of the layer table"}));
    return found;
  }
  std::istringstream lines{std::string(text)};
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    const auto start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, 8, "#include") != 0) continue;
    const auto open = line.find_first_of("\"<", start + 8);
    if (open == std::string::npos) continue;
    const auto close = line.find(line[open] == '"' ? '"' : '>', open + 1);
    if (close == std::string::npos) continue;
    const std::string_view name = std::string_view(line).substr(open + 1, close - open - 1);
    const std::string problem = line[open] == '"' ? CheckQuoted(path, from, name) : CheckAngled(from, name);
    if (!problem.empty()) found.push_back(Text({path, ":", std::to_string(number), ": ", problem}));
  }
  return found;
}

}  // namespace lumivue::layers
