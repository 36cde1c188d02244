// The page's files, built into the program (the table is generated from
// viewer/web/page at build time), and the type each is served as.
#pragma once

#include <span>
#include <string_view>

namespace lumivue::web {

struct PageFile {
  std::string_view name;  // file name within the page's folder, e.g. "app.js"
  std::string_view bytes;
};

std::span<const PageFile> pageFiles();

// The file a request path names ("/" is index.html), or null.
const PageFile* findPageFile(std::string_view path);

// The Content-Type for a file name by its extension.
std::string_view contentTypeFor(std::string_view name);

}  // namespace lumivue::web
