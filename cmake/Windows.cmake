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
    tests/word_wrap_test.cpp
    tests/windows/command_line_test.cpp)
  target_link_libraries(talmex_dos_tests PRIVATE talmex_os gtest gtest_main shell32)
  target_include_directories(talmex_dos_tests PRIVATE tests)
  # Listed when CTest runs, with Wine started by then, not at build time.
  gtest_discover_tests(talmex_dos_tests TEST_PREFIX win.
    DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 120)
endif()

# The bridges (CMakeLists.txt): no link time in the PE header (nor so in
# its checksum), as for talmex.exe.
target_link_options(talmex_bridge PRIVATE -municode -s -Wl,--no-insert-timestamp)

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
  set_tests_properties(win.console PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77 ENVIRONMENT
    "TALMEX_BINARY=${CMAKE_BINARY_DIR}/wine-talmex;TALMEX_WINDOWS_BUILD=${CMAKE_BINARY_DIR}")
endif()

# Shipped without its debug sections, as the bridges are, and with no link
# time in the PE header: the same sources give the same bytes.
target_link_options(talmex PRIVATE -s -Wl,--no-insert-timestamp)

# The zip's text files end their lines CR LF, as Windows editors expect.
# README.txt is the user's own text, docs/README-windows.txt, not the
# developers' README.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/README-windows.txt
  ${CMAKE_SOURCE_DIR}/LICENSE)
file(READ ${CMAKE_SOURCE_DIR}/docs/README-windows.txt readme)
string(REPLACE "@PROJECT_VERSION@" "${PROJECT_VERSION}" readme "${readme}")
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
# Packed from the install tree by cmake/zip_tree.py, not by CPack, whose zip
# keeps each file's times and the builder's umask: the same sources give the
# same zip.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(TALMEX_ZIP ${CMAKE_BINARY_DIR}/zorvane-${PROJECT_VERSION}-windows-x86_64.zip)
add_custom_target(windows_zip ALL
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/zip-tree
  COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${CMAKE_BINARY_DIR}/zip-tree
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/zip_tree.py ${CMAKE_BINARY_DIR}/zip-tree ${TALMEX_ZIP}
    ${CMAKE_SOURCE_DIR}
  DEPENDS talmex talmex_bridge
  COMMENT "Packing ${TALMEX_ZIP}"
  VERBATIM)

if(TALMEX_TESTS)
  # Runs on the build host: cmake -E tar and objdump, no Wine.
  add_test(NAME win.package COMMAND bash ${CMAKE_SOURCE_DIR}/tests/windows/package_test.sh)
  set_tests_properties(win.package PROPERTIES TIMEOUT 300 ENVIRONMENT
    "TALMEX_BUILD_DIR=${CMAKE_BINARY_DIR};TALMEX_SOURCE_DIR=${CMAKE_SOURCE_DIR};TALMEX_RELEASE=${PROJECT_VERSION};TALMEX_OBJDUMP=${CMAKE_OBJDUMP};TALMEX_ZIP=${TALMEX_ZIP}")
  # Two builds of their own, no Wine: alone, so that they slow no timed test.
  add_test(NAME win.reproducible COMMAND bash ${CMAKE_SOURCE_DIR}/tests/windows/reproducible_test.sh)
  set_tests_properties(win.reproducible PROPERTIES TIMEOUT 900 RUN_SERIAL ON SKIP_RETURN_CODE 77
    ENVIRONMENT "TALMEX_SOURCE_DIR=${CMAKE_SOURCE_DIR};TALMEX_RELEASE=${PROJECT_VERSION}")
endif()
