# The Windows build (cmake/mingw-w64-x86_64.cmake): the DOS rules and their
# unit tests, run under Wine through CTest's cross-compiling emulator.
if(TALMEX_TESTS)
  enable_testing()
  # Debian's GoogleTest source, built with this toolchain.
  set(TALMEX_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest source tree")
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${TALMEX_GTEST_SOURCE} googletest EXCLUDE_FROM_ALL)
  include(GoogleTest)

  # The unit tests that need nothing of the POSIX host.
  add_executable(talmex_dos_tests
    tests/console_writer_test.cpp
    tests/line_editor_test.cpp
    tests/text_test.cpp
    tests/windows_command_line_test.cpp)
  target_link_libraries(talmex_dos_tests PRIVATE talmex_dos gtest gtest_main shell32)
  target_include_directories(talmex_dos_tests PRIVATE tests)
  # Listed when CTest runs, with Wine started by then, not at build time.
  gtest_discover_tests(talmex_dos_tests TEST_PREFIX win.
    DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 120)
endif()
