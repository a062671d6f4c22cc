# zav_add_gtest(<name> SOURCES ... [LIBS ...] [LABELS ...] [MAIN] [SERIAL])
# Builds one GoogleTest program and registers each of its tests with CTest, so that
# `ctest -j` spreads them over the cores. Labels let `ctest -L` pick groups
# (unit, sqlite, xvfb, webkit, fake_service, alsa). Local time is pinned to Asia/Shanghai.
# Without MAIN the program links gtest_main; with MAIN its sources bring their own main.
# SERIAL tests run with nothing beside them: what they measure in real time (speech captured
# at its own pace) must not depend on how busy the other tests keep the machine.
function(zav_add_gtest name)
  cmake_parse_arguments(ARG "MAIN;SERIAL" "" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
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
  # Listed when ctest runs (not at build time), so programs that need the display are
  # listed inside the display that `make test` provides.
  set(serial FALSE)
  if(ARG_SERIAL)
    set(serial TRUE)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${ARG_LABELS}" ENVIRONMENT "TZ=Asia/Shanghai;${ARG_ENVIRONMENT}"
               RUN_SERIAL ${serial})
endfunction()

# zav_add_gtest_dir(<prefix> [LIBS ...] [LABELS ...])
# One test program per "*_test.cpp" file of the calling folder, named <prefix>_<file>, so
# that the test files of one folder build and fail independently of each other.
function(zav_add_gtest_dir prefix)
  cmake_parse_arguments(ARG "" "" "LIBS;LABELS;ENVIRONMENT" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(src IN LISTS tests)
    get_filename_component(stem ${src} NAME_WE)
    zav_add_gtest(${prefix}_${stem} SOURCES ${src} LIBS ${ARG_LIBS}
                  LABELS ${ARG_LABELS} ENVIRONMENT ${ARG_ENVIRONMENT})
  endforeach()
endfunction()
