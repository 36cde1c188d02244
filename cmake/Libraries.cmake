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

# One GoogleTest binary per test folder, linked to the named targets. E2E
# names the suites (or Suite.Test) that start a process, a server socket,
# Xvfb or a browser: those carry the label e2e, the rest the label unit, so
# each kind can be run on its own (ctest -L e2e, ctest -L unit). The label is
# also in each test's environment: the shared test helpers that start such
# things refuse to in a test labelled unit.
function(lumivue_test_folder name dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "E2E")
  file(GLOB _srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  add_executable(${name} ${_srcs})
  lumivue_require_targets(${arg_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${arg_UNPARSED_ARGUMENTS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  lumivue_warnings(${name})
  # A GoogleTest filter: a suite's tests, and those of its instances (Prefix/Suite.Test/Param).
  set(_e2e "")
  foreach(_item ${arg_E2E})
    if(NOT _item MATCHES "\\.")
      string(APPEND _item ".*")
    endif()
    list(APPEND _e2e "${_item}" "*/${_item}")
  endforeach()
  list(JOIN _e2e ":" _e2e)
  set(_unit_filter "*")
  if(_e2e)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "${_e2e}"
                         PROPERTIES TIMEOUT 300 LABELS e2e ENVIRONMENT LUMIVUE_TEST_LABEL=e2e)
    set(_unit_filter "-${_e2e}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "${_unit_filter}"
                       PROPERTIES TIMEOUT 300 LABELS unit ENVIRONMENT LUMIVUE_TEST_LABEL=unit)
endfunction()
