# Installs talmex as a Linux program; debian/ packs it.
include(GNUInstallDirs)

install(TARGETS talmex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS
  ${CMAKE_BINARY_DIR}/tools/EDIT.COM
  ${CMAKE_BINARY_DIR}/tools/QCCDOS.EXE
  ${CMAKE_BINARY_DIR}/tools/QUAKE.EXE
  DESTINATION ${CMAKE_INSTALL_DATADIR}/talmex/tools)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/docs/talmex.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/demo/
  DESTINATION ${CMAKE_INSTALL_DATADIR}/talmex/demo
  PATTERN .gitattributes EXCLUDE)
