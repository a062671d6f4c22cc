# zav_add_gtest(<name> SOURCES ... [LIBS ...] [LABELS ...] [MAIN])
# Builds one GoogleTest program and registers each of its tests with CTest, so that
# `ctest -j` spreads them over the cores. Labels let `ctest -L` pick groups
# (unit, sqlite, xvfb, webkit, fake_service, alsa). Local time is pinned to Asia/Shanghai.
# Without MAIN the program links gtest_main; with MAIN its sources bring their own main.
function(zav_add_gtest name)
  cmake_parse_arguments(ARG "MAIN" "" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
  if(ARG_MAIN)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock Threads::Threads)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  endif()
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${ARG_LABELS}" ENVIRONMENT "TZ=Asia/Shanghai;${ARG_ENVIRONMENT}")
endfunction()
