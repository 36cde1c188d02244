# Every dependency named must already be a target: a misspelt name, or a
# folder added before the layer it uses, stops the configure instead of
# turning into a silent -l flag.
function(lumivue_require_targets)
  foreach(dep ${ARGN})
    if(NOT dep MATCHES "^(PUBLIC|PRIVATE|INTERFACE)$" AND NOT TARGET ${dep})
      message(FATAL_ERROR "${dep} is not a target: misspelt, or its folder is added later")
    endif()
  endforeach()
endfunction()

# One static library per source folder; sources are picked up by glob so that
# adding a file needs no edit here. The remaining arguments go to
# target_link_libraries as they stand (PUBLIC/PRIVATE and targets).
function(lumivue_library name dir)
  file(GLOB _srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  add_library(${name} STATIC ${_srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  lumivue_require_targets(${ARGN})
  target_link_libraries(${name} ${ARGN})
  lumivue_warnings(${name})
endfunction()

# One GoogleTest binary per test folder, linked to the named targets.
function(lumivue_test_folder name dir)
  file(GLOB _srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  add_executable(${name} ${_srcs})
  lumivue_require_targets(${ARGN})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  lumivue_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
