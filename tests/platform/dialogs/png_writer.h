// Writes the screen as an 8-bit RGB PNG, for people to look at.
#pragma once

#include <string>

namespace dialog_test {

// False when the file cannot be written.
bool writeScreenPng(const std::string& path);

}  // namespace dialog_test
