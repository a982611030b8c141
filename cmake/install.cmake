# SPDX-License-Identifier: GPL-2.0-or-later
# Installing the game the way Linux games install: `cmake --install` (with DESTDIR and any
# prefix), and a Debian package made from the same rules with `cpack -G DEB` (script/package).
#
#   games/ordnax                         the launcher
#   lib/games/ordnax/ordnax, sndsrv      the game and its sound server, side by side
#   share/games/ordnax/DATA/             the data tree, read only
#   share/games/ordnax/web/              the guests' page (ordnax --host), beside the data
#   share/applications/, share/icons/hicolor/NxN/apps/, share/metainfo/, share/man/man6/
#   share/doc/ordnax/                    copyright (GPL-2+) and changelog
#
# The programs get a directory of their own under lib/games rather than CMAKE_INSTALL_LIBDIR,
# which is lib/<triplet> on Debian.
include(GNUInstallDirs)

set(ORDNAX_INSTALL_GAMES_DIR games)
set(ORDNAX_INSTALL_PROGRAMS_DIR lib/games/ordnax)
set(ORDNAX_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATAROOTDIR}/games/ordnax/DATA)
# The data seen from the programs' directory, for a game that looks for its data there.
file(RELATIVE_PATH ORDNAX_INSTALL_DATA_FROM_PROGRAMS /prefix/${ORDNAX_INSTALL_PROGRAMS_DIR} /prefix/${ORDNAX_INSTALL_DATA_DIR})
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/host/places.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  ORDNAX_INSTALL_DATA_FROM_PROGRAMS="${ORDNAX_INSTALL_DATA_FROM_PROGRAMS}")

# Directories 0755 whatever the umask of whoever installs.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS ordnax sndsrv RUNTIME DESTINATION ${ORDNAX_INSTALL_PROGRAMS_DIR})
# A stripping install (cpack, `cmake --install --strip`) also drops the compiler's .comment and
# .note sections, as Debian's own packages do.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program ordnax sndsrv)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${ORDNAX_INSTALL_PROGRAMS_DIR}/\${program}\" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")

# The launcher finds the programs relative to itself, so a tree installed under one prefix
# (or staged under DESTDIR) works wherever it ends up.
file(RELATIVE_PATH ORDNAX_LAUNCHER_TO_PROGRAMS /prefix/${ORDNAX_INSTALL_GAMES_DIR} /prefix/${ORDNAX_INSTALL_PROGRAMS_DIR})
configure_file(${CMAKE_SOURCE_DIR}/packaging/ordnax.in ${CMAKE_BINARY_DIR}/packaging/ordnax @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/ordnax DESTINATION ${ORDNAX_INSTALL_GAMES_DIR})

# The shipped data from the source tree; settings a player saved while playing from the source
# tree stay behind.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/DATA/ DESTINATION ${ORDNAX_INSTALL_DATA_DIR}
  PATTERN CONFIG EXCLUDE)
# The game finds its page beside the data it found (host/places.h).
install(DIRECTORY ${CMAKE_SOURCE_DIR}/web/ DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/games/ordnax/web OPTIONAL)

install(FILES ${CMAKE_SOURCE_DIR}/packaging/ordnax.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/io.github.ordnax.ordnax.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
foreach(size 16 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/ordnax-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps RENAME ordnax.png)
endforeach()

# The manual page and the changelog compressed as Debian wants them (-n: no name or time
# stamp, so every build makes the same bytes); plain where there is no gzip.
find_program(ORDNAX_GZIP gzip)
set(ORDNAX_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
if(ORDNAX_GZIP)
  foreach(doc ordnax.6 changelog)
    add_custom_command(OUTPUT ${ORDNAX_PACKAGING_OUT}/${doc}.gz
      COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/${doc} ${ORDNAX_PACKAGING_OUT}/${doc}
      COMMAND ${ORDNAX_GZIP} -9nf ${ORDNAX_PACKAGING_OUT}/${doc}
      DEPENDS ${CMAKE_SOURCE_DIR}/packaging/${doc} VERBATIM)
  endforeach()
  add_custom_target(packaging_docs ALL DEPENDS ${ORDNAX_PACKAGING_OUT}/ordnax.6.gz ${ORDNAX_PACKAGING_OUT}/changelog.gz)
  install(FILES ${ORDNAX_PACKAGING_OUT}/ordnax.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  install(FILES ${ORDNAX_PACKAGING_OUT}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/ordnax)
else()
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/ordnax.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/changelog DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/ordnax)
endif()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/ordnax)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
  RENAME ordnax)

# The Debian package: `cpack -G DEB` in a build configured for it (script/package).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ordnax)
set(CPACK_PACKAGE_VENDOR "The Ordnax developers")
# GPL-2.0-or-later, code and data; packaging/copyright says so in the package itself. Without
# this CPack would offer its own placeholder text as the licence.
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/COPYING)
set(CPACK_PACKAGE_CONTACT "Ordnax maintainers <maintainers@users.noreply.c-seed-dbd98306.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn-based tank artillery for two to eight players")
set(CPACK_PACKAGE_DESCRIPTION
  "Ordnax is a turn-based artillery game for two to eight players sharing one
computer: tanks on a random hilly landscape, angle and power on the arrow keys,
twenty weapons, gravity and wind, craters and falling dirt, shields, a weapon
shop, and tournaments paid by finishing place, with sound effects and music.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
