# The Windows build (cmake/mingw-w64-x86_64.cmake): the DOS rules and their
# unit tests, run under Wine through CTest's cross-compiling emulator.
# Tests run by hand (ctest --test-dir build-windows) use the prefix that
# scripts/test-windows makes, never the user's own ~/.wine.
if(CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix WINEDEBUG=-all
    ${CMAKE_CROSSCOMPILING_EMULATOR})
endif()

if(TALMEX_TESTS)
  enable_testing()
  # Debian's GoogleTest source, built with this toolchain.
  set(TALMEX_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest source tree")
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${TALMEX_GTEST_SOURCE} googletest EXCLUDE_FROM_ALL)
  include(GoogleTest)

  # The Windows system calls of the host layer.
  add_executable(talmex_os_tests tests/windows/os_test.cpp)
  target_link_libraries(talmex_os_tests PRIVATE talmex_os gtest gtest_main)
  target_include_directories(talmex_os_tests PRIVATE tests)
  add_dependencies(talmex_os_tests fake_tool)
  gtest_discover_tests(talmex_os_tests TEST_PREFIX win.
    DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 120)

  # The shared DOS view over the Windows system calls.
  add_executable(talmex_host_tests tests/windows/host_drives_test.cpp)
  target_link_libraries(talmex_host_tests PRIVATE talmex_host gtest gtest_main)
  target_include_directories(talmex_host_tests PRIVATE tests)
  gtest_discover_tests(talmex_host_tests TEST_PREFIX win.
    DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 120)

  # The unit tests that need nothing of the POSIX host.
  add_executable(talmex_dos_tests
    tests/console_writer_test.cpp
    tests/dos_aliases_test.cpp
    tests/line_editor_test.cpp
    tests/text_test.cpp
    tests/windows/command_line_test.cpp)
  target_link_libraries(talmex_dos_tests PRIVATE talmex_os gtest gtest_main shell32)
  target_include_directories(talmex_dos_tests PRIVATE tests)
  # Listed when CTest runs, with Wine started by then, not at build time.
  gtest_discover_tests(talmex_dos_tests TEST_PREFIX win.
    DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 120)
endif()

# The bridges: one program, copied under each name it acts by.
enable_language(RC)
add_executable(talmex_bridge tools/windows/bridge.cpp tools/windows/bridge.rc)
target_link_libraries(talmex_bridge PRIVATE talmex_os shell32)
target_link_options(talmex_bridge PRIVATE -municode -s)
set_target_properties(talmex_bridge PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bridge)
set(TALMEX_BRIDGES EDIT.COM QCCDOS.EXE QUAKE.EXE)
foreach(bridge ${TALMEX_BRIDGES})
  add_custom_command(TARGET talmex_bridge POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:talmex_bridge> ${CMAKE_BINARY_DIR}/tools/${bridge})
endforeach()

if(TALMEX_TESTS)
  # The bridges started under Wine, with Windows stand-ins for the programs
  # they start: Wine does not wait for a Unix program.
  add_executable(fake_tool tests/windows/fake_tool.cpp)
  target_link_options(fake_tool PRIVATE -municode)
  set_target_properties(fake_tool PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test-programs)
  add_executable(talmex_bridges_tests tests/windows/bridges_test.cpp)
  target_link_libraries(talmex_bridges_tests PRIVATE talmex_os gtest gtest_main)
  target_include_directories(talmex_bridges_tests PRIVATE tests)
  add_dependencies(talmex_bridges_tests talmex_bridge fake_tool)
  gtest_discover_tests(talmex_bridges_tests TEST_PREFIX win.
    DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 300)
endif()

if(TALMEX_TESTS)
  # The end-to-end runs of talmex.exe beside the Linux talmex, from the
  # Linux test build (scripts/test builds it first); skipped without it,
  # and when every case skipped.
  set(TALMEX_LINUX_BUILD ${CMAKE_SOURCE_DIR}/build CACHE PATH "The Linux build with talmex_wine_tests")
  add_dependencies(talmex fake_tool)
  add_test(NAME win.e2e COMMAND bash ${CMAKE_SOURCE_DIR}/tests/windows/gtest_program.sh
    ${TALMEX_LINUX_BUILD}/talmex_wine_tests)
  set_tests_properties(win.e2e PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE 77 ENVIRONMENT
    "TALMEX_WINDOWS_BUILD=${CMAKE_BINARY_DIR};TALMEX_WINE=${TALMEX_WINE}")

  # talmex.exe on Wine's console in a tmux pane, started as the Linux tmux
  # tests start talmex.
  configure_file(tests/windows/wine_talmex.sh.in ${CMAKE_BINARY_DIR}/wine-talmex @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  add_test(NAME win.console COMMAND bash ${CMAKE_SOURCE_DIR}/tests/windows/console_test.sh)
  set_tests_properties(win.console PROPERTIES TIMEOUT 300 ENVIRONMENT
    "TALMEX_BINARY=${CMAKE_BINARY_DIR}/wine-talmex;TALMEX_WINDOWS_BUILD=${CMAKE_BINARY_DIR}")
endif()

# Shipped without its debug sections, as the bridges are.
target_link_options(talmex PRIVATE -s)

# The zip's text files end their lines CR LF, as Windows editors expect.
# README.txt begins with the README's Windows section, the steps a user
# follows after unpacking, and goes on with the rest of the README.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE)
file(READ ${CMAKE_SOURCE_DIR}/README.md readme)
string(FIND "${readme}" "\n## Windows\n" windows_at)
if(windows_at LESS 0)
  message(FATAL_ERROR "README.md has no Windows section for the zip's README.txt")
endif()
math(EXPR body_at "${windows_at} + 12")
string(SUBSTRING "${readme}" ${body_at} -1 windows)
string(FIND "${windows}" "\n## " windows_end)
string(SUBSTRING "${windows}" 0 ${windows_end} windows)
string(SUBSTRING "${readme}" 0 ${windows_at} before)
math(EXPR after_at "${body_at} + ${windows_end}")
string(SUBSTRING "${readme}" ${after_at} -1 after)
string(STRIP "${windows}" windows)
set(readme "Zorvane ${PROJECT_VERSION} for Windows\n\n${windows}\n\n${before}${after}")
string(REPLACE "\n" "\r\n" readme "${readme}")
file(WRITE ${CMAKE_BINARY_DIR}/package/README.txt "${readme}")
file(READ ${CMAKE_SOURCE_DIR}/LICENSE license)
string(REPLACE "\n" "\r\n" license "${license}")
file(WRITE ${CMAKE_BINARY_DIR}/package/LICENSE.txt "${license}")

# The zip package: talmex.exe at the top, the bridges in tools\, the demo
# patches in demo\, README.txt and LICENSE.txt.
if(TARGET talmex)
  install(TARGETS talmex RUNTIME DESTINATION .)
endif()
foreach(bridge ${TALMEX_BRIDGES})
  install(PROGRAMS ${CMAKE_BINARY_DIR}/tools/${bridge} DESTINATION tools)
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/package/README.txt ${CMAKE_BINARY_DIR}/package/LICENSE.txt DESTINATION .)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/demo/ DESTINATION demo PATTERN .gitattributes EXCLUDE)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME zorvane)
set(CPACK_PACKAGE_VENDOR Zorvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME zorvane-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
include(CPack)

if(TALMEX_TESTS)
  # Runs on the build host: cpack and objdump, no Wine.
  add_test(NAME win.package COMMAND bash ${CMAKE_SOURCE_DIR}/tests/windows/package_test.sh)
  set_tests_properties(win.package PROPERTIES TIMEOUT 300 ENVIRONMENT
    "TALMEX_BUILD_DIR=${CMAKE_BINARY_DIR};TALMEX_SOURCE_DIR=${CMAKE_SOURCE_DIR};TALMEX_OBJDUMP=${CMAKE_OBJDUMP}")
endif()
