// What the tests of the page need to drive it in a browser: Chromium, and
// puppeteer-core (the DevTools client) installed with npm into the build
// folder at the exact versions of the checked-in lock file, so that a new
// release cannot change what the tests do.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace app_test {

// The folder puppeteer-core is installed into.
std::filesystem::path BrowserTools();

// Installs the client, once a run, when it is missing or the lock file has
// changed. Why the page cannot be driven, or nothing when it can.
std::optional<std::string> BrowserMissing();

}  // namespace app_test
