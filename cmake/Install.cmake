# Installs talmex as a Linux program; debian/ packs it.
include(GNUInstallDirs)

install(TARGETS talmex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The bridge program lies with the programs a package runs for itself;
# share/talmex/tools, where the shell and the user look, holds it under
# its three names as links, which a copy (cp QUAKE.EXE ~/quake/) follows.
install(TARGETS talmex_bridge RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/talmex)
file(RELATIVE_PATH TALMEX_BRIDGE_LINK /${CMAKE_INSTALL_DATADIR}/talmex/tools
  /${CMAKE_INSTALL_LIBEXECDIR}/talmex/talmex-bridge)
set(TALMEX_TOOLS_INSTALLED "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/talmex/tools")
install(CODE "file(MAKE_DIRECTORY \"${TALMEX_TOOLS_INSTALLED}\")")
foreach(bridge ${TALMEX_BRIDGES})
  install(CODE "file(CREATE_LINK \"${TALMEX_BRIDGE_LINK}\" \"${TALMEX_TOOLS_INSTALLED}/${bridge}\" SYMBOLIC)")
endforeach()
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/docs/talmex.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/demo/
  DESTINATION ${CMAKE_INSTALL_DATADIR}/talmex/demo
  PATTERN .gitattributes EXCLUDE)
