# tarn_add_gtest(NAME SOURCES... LIBS ... [FIXTURES name...] [TIMEOUT s]
# [COST n]): one GoogleTest executable registered with CTest. Tests find the
# build's program folder, their sources, the build tree and the authored
# test discs through tests/support/test_paths.h (TARN_TEST_PROGRAM_DIR and
# the others). FIXTURES names CTest fixtures every test of the executable
# requires (test_discs for the discs). TIMEOUT is each test's
# limit in seconds (300 unless given). COST makes CTest start the
# executable's tests before cheaper ones (for the longest, so that a
# parallel run does not end waiting on them alone).
find_package(GTest REQUIRED)
include(GoogleTest)

function(tarn_add_gtest name)
  cmake_parse_arguments(ARG "" "TIMEOUT;COST" "SOURCES;LIBS;FIXTURES" ${ARGN})
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "${name}: no sources")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main tarn_test_support)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set(properties TIMEOUT ${ARG_TIMEOUT})
  if(ARG_COST)
    list(APPEND properties COST ${ARG_COST})
  endif()
  if(ARG_FIXTURES)
    string(REPLACE ";" "\\;" fixtures "${ARG_FIXTURES}")
    list(APPEND properties FIXTURES_REQUIRED "${fixtures}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()
