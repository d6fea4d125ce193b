# Installs talmex as a Linux program and packs it with `cpack -G DEB`.
include(GNUInstallDirs)

install(TARGETS talmex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS
  ${CMAKE_CURRENT_SOURCE_DIR}/tools/EDIT.COM
  ${CMAKE_CURRENT_SOURCE_DIR}/tools/QCCDOS.EXE
  ${CMAKE_CURRENT_SOURCE_DIR}/tools/QUAKE.EXE
  DESTINATION ${CMAKE_INSTALL_DATADIR}/talmex/tools)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/docs/talmex.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/demo/
  DESTINATION ${CMAKE_INSTALL_DATADIR}/talmex/demo
  PATTERN .gitattributes EXCLUDE)

set(CPACK_PACKAGE_NAME zorvane)
set(CPACK_PACKAGE_VENDOR Zorvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "zorvane@example.org")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "text-mode shell for writing QuakeC patches for Quake")
set(CPACK_PACKAGE_DESCRIPTION "talmex lists a patch's QC sources, starts the editor on them, runs the
QuakeC compiler, shows the state of the compiled PROGS.DAT and starts the
game on the patch, with DOS drive letters, 8.3 names and DOS line editing
on a Linux terminal. Bridges to the host's editor, compiler and engine are
in /usr/share/talmex/tools, two demo patches in /usr/share/talmex/demo.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Zorvane developers <zorvane@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fteqcc)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "quakespasm, nano")
find_program(TALMEX_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TALMEX_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  if(TALMEX_SANITIZE)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6")
  else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6")
  endif()
endif()
include(CPack)
