# Turns every file of FOLDER into a byte array in the C++ file OUTPUT, with a
# table that names them, so a program carries its web page inside itself.
# Run as: cmake -DFOLDER=... -DOUTPUT=... -P EmbedFiles.cmake
file(GLOB _files LIST_DIRECTORIES false RELATIVE ${FOLDER} ${FOLDER}/*)
list(SORT _files)
set(_arrays "")
set(_table "")
set(_index 0)
foreach(_name ${_files})
  file(READ ${FOLDER}/${_name} _hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
  string(APPEND _arrays "const unsigned char kFile${_index}[] = {${_bytes}};\n")
  string(APPEND _table "    {\"${_name}\", {reinterpret_cast<const char*>(kFile${_index}), sizeof kFile${_index}}},\n")
  math(EXPR _index "${_index} + 1")
endforeach()
set(_text "// Generated from the page's files at build time; do not edit.
#include \"viewer/web/page_files.h\"

namespace lumivue::web {

namespace {

${_arrays}
const PageFile kFiles[] = {
${_table}};

}  // namespace

std::span<const PageFile> pageFiles() { return kFiles; }

}  // namespace lumivue::web
")
# Rewriting an unchanged file would rebuild everything after it.
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} _old)
endif()
if(NOT "${_old}" STREQUAL "${_text}")
  file(WRITE ${OUTPUT} "${_text}")
endif()
