#include "browser_tools.h"

#include <chrono>
#include <fstream>
#include <iterator>

#include "support/server_process.h"

namespace app_test {
namespace {

using namespace std::chrono_literals;

const std::filesystem::path kManifest = LUMIVUE_BROWSER_TOOLS_MANIFEST;

std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Installed() { return std::filesystem::exists(BrowserTools() / "node_modules" / "puppeteer-core"); }

// The installer's output when it could not install.
std::string Install() {
  const std::filesystem::path lock = kManifest / "package-lock.json";
  if (Installed() && FileText(BrowserTools() / "package-lock.json") == FileText(lock)) return {};
  std::filesystem::remove_all(BrowserTools());
  std::filesystem::create_directories(BrowserTools());
  std::filesystem::copy_file(kManifest / "package.json", BrowserTools() / "package.json");
  std::filesystem::copy_file(lock, BrowserTools() / "package-lock.json");
  return test_support::RunProgram(LUMIVUE_NPM, {"ci", "--prefix", BrowserTools().string(), "--no-audit", "--no-fund"},
                                  300s)
      .output;
}

}  // namespace

std::filesystem::path BrowserTools() { return LUMIVUE_BROWSER_TOOLS; }

std::optional<std::string> BrowserMissing() {
  if (!std::filesystem::exists(LUMIVUE_CHROMIUM)) return std::string("no Chromium at ") + LUMIVUE_CHROMIUM;
  static const std::string installing = Install();
  if (!Installed()) return "puppeteer-core could not be installed: " + installing;
  return std::nullopt;
}

}  // namespace app_test
