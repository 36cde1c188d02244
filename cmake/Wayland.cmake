# Client code for Wayland protocols, generated from their XML descriptions at
# build time. The standard protocols (xdg-shell, ...) come with the
# wayland-protocols package, those of wlroots compositors with the sources.
find_program(LUMIVUE_WAYLAND_SCANNER wayland-scanner REQUIRED)
pkg_get_variable(_protocols wayland-protocols pkgdatadir)
if(NOT _protocols)
  message(FATAL_ERROR "wayland-protocols names no pkgdatadir: is the package installed?")
endif()
# Where the tests find xdg-shell, beside the layer that finds it.
set(LUMIVUE_WAYLAND_PROTOCOLS_DIR ${_protocols} CACHE INTERNAL "the wayland-protocols package's XML files")
set(LUMIVUE_WLR_PROTOCOLS_DIR ${PROJECT_SOURCE_DIR}/third_party/wayland-protocols)

# A static library NAME holding the client code of each protocol XML given:
# its header comes in as <wayland-protocols/BASENAME-client-protocol.h>. The
# generated C is built without our warnings (it is not ours to change); link
# NAME PRIVATE where the protocol is spoken.
function(lumivue_wayland_glue name)
  set(_dir ${CMAKE_CURRENT_BINARY_DIR}/${name})
  set(_srcs "")
  foreach(_xml ${ARGN})
    get_filename_component(_base ${_xml} NAME_WE)
    set(_header ${_dir}/wayland-protocols/${_base}-client-protocol.h)
    set(_code ${_dir}/${_base}-protocol.c)
    add_custom_command(
      OUTPUT ${_header} ${_code}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${_dir}/wayland-protocols
      COMMAND ${LUMIVUE_WAYLAND_SCANNER} client-header ${_xml} ${_header}
      COMMAND ${LUMIVUE_WAYLAND_SCANNER} private-code ${_xml} ${_code}
      DEPENDS ${_xml}
      COMMENT "Wayland client code for ${_base}"
      VERBATIM)
    list(APPEND _srcs ${_header} ${_code})
  endforeach()
  add_library(${name} STATIC ${_srcs})
  target_include_directories(${name} SYSTEM PUBLIC ${_dir})
  target_link_libraries(${name} PUBLIC PkgConfig::WAYLAND_CLIENT)
endfunction()
