// Which part of the tree may include which: the layers of the device, the
// program's folders above them and the viewer beside them. Used by the test
// that reads every include of src/ and viewer/.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumivue::layers {

// The module a source file belongs to, from its path relative to the
// repository ("src/platform/gfx/font/font.h" -> "platform/gfx/font",
// "viewer/window/sdl_video.cpp" -> "viewer/window"). Empty outside src/ and viewer/.
std::string ModuleOfSource(std::string_view path);

// What one file's includes break, one line each: "path:line: ...". `text`
// is the file's content; `path` is relative to the repository.
std::vector<std::string> IncludeViolations(std::string_view path, std::string_view text);

}  // namespace lumivue::layers
