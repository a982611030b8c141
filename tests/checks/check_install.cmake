# SPDX-License-Identifier: GPL-2.0-or-later
# Installs the build BUILD into a fresh tree under WORK and checks what lands there against what
# the game ships (SOURCE is the source tree): exactly the programs, the launcher, the data, the
# guests' page, the desktop entry, the icons, the metainfo, the manual page and the package's
# documents.
# With DESTDIR set (to anything) the install is staged: DESTDIR=WORK with the prefix PREFIX, as a
# package build does it; without, the tree is installed straight into the prefix WORK/PREFIX.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
if(DEFINED DESTDIR)
  set(root ${WORK}${PREFIX})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${WORK} ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
    OUTPUT_QUIET RESULT_VARIABLE rc)
else()
  set(root ${WORK}/${PREFIX})
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${root} OUTPUT_QUIET RESULT_VARIABLE rc)
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc})")
endif()

# Everything under WORK must be under the prefix.
file(GLOB_RECURSE everything RELATIVE ${WORK} ${WORK}/*)
file(RELATIVE_PATH prefix_in_work ${WORK} ${root})
foreach(f IN LISTS everything)
  if(NOT f MATCHES "^${prefix_in_work}/")
    message(FATAL_ERROR "installed outside the prefix: ${f}")
  endif()
endforeach()

set(expected
  games/ordnax
  lib/games/ordnax/ordnax
  lib/games/ordnax/sndsrv
  share/applications/ordnax.desktop
  share/metainfo/io.github.ordnax.ordnax.metainfo.xml
  share/man/man6/ordnax.6.gz
  share/doc/ordnax/copyright
  share/doc/ordnax/changelog.gz
  share/lintian/overrides/ordnax)
set(icon_sizes 16 32 48 64 128 256)
foreach(size IN LISTS icon_sizes)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/ordnax.png)
endforeach()
# The data as committed: every file of DATA but the settings a player may have saved there.
file(GLOB_RECURSE data_files RELATIVE ${SOURCE}/DATA ${SOURCE}/DATA/*)
list(FILTER data_files EXCLUDE REGEX "(^|/)CONFIG/")
foreach(f IN LISTS data_files)
  list(APPEND expected share/games/ordnax/DATA/${f})
endforeach()
# The guests' page, beside the data.
file(GLOB_RECURSE web_files RELATIVE ${SOURCE}/web ${SOURCE}/web/*)
foreach(f IN LISTS web_files)
  list(APPEND expected share/games/ordnax/web/${f})
endforeach()

file(GLOB_RECURSE installed RELATIVE ${root} ${root}/*)
list(SORT installed)
list(SORT expected)
if(NOT installed STREQUAL expected)
  set(missing ${expected})
  list(REMOVE_ITEM missing ${installed})
  set(extra ${installed})
  list(REMOVE_ITEM extra ${expected})
  message(FATAL_ERROR "the installed files differ\n  missing: ${missing}\n  not expected: ${extra}")
endif()

foreach(f IN LISTS data_files)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SOURCE}/DATA/${f} ${root}/share/games/ordnax/DATA/${f}
    RESULT_VARIABLE diff)
  if(NOT diff EQUAL 0)
    message(FATAL_ERROR "installed DATA/${f} is not the shipped one")
  endif()
endforeach()

foreach(program games/ordnax lib/games/ordnax/ordnax lib/games/ordnax/sndsrv)
  execute_process(COMMAND test -x ${root}/${program} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${program} is not executable")
  endif()
endforeach()

# The launcher names the game by a path relative to itself: nothing of the build or of WORK.
file(READ ${root}/games/ordnax launcher)
if(NOT launcher MATCHES "exec \"\\$here/([^\"]*)/ordnax\" \"\\$@\"")
  message(FATAL_ERROR "the launcher does not exec the game beside it:\n${launcher}")
endif()
if(NOT EXISTS ${root}/games/${CMAKE_MATCH_1}/ordnax OR IS_DIRECTORY ${root}/games/${CMAKE_MATCH_1}/ordnax)
  message(FATAL_ERROR "the launcher's ${CMAKE_MATCH_1}/ordnax is not the installed game")
endif()
string(FIND "${launcher}" "${WORK}" at_work)
string(FIND "${launcher}" "${BUILD}" at_build)
if(NOT at_work EQUAL -1 OR NOT at_build EQUAL -1)
  message(FATAL_ERROR "the launcher names a path of this machine:\n${launcher}")
endif()
execute_process(COMMAND sh -n ${root}/games/ordnax RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the launcher is not a valid shell script")
endif()

# Each icon is a PNG of the size its directory says.
foreach(size IN LISTS icon_sizes)
  set(icon ${root}/share/icons/hicolor/${size}x${size}/apps/ordnax.png)
  file(READ ${icon} head LIMIT 24 HEX)
  math(EXPR hex_size "${size}" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${hex_size}" 2 -1 hex_size)
  string(LENGTH "${hex_size}" len)
  while(len LESS 8)
    string(PREPEND hex_size 0)
    math(EXPR len "${len} + 1")
  endwhile()
  if(NOT head MATCHES "^89504e470d0a1a0a0000000d49484452${hex_size}${hex_size}$")
    message(FATAL_ERROR "${icon} is not a ${size} x ${size} PNG")
  endif()
endforeach()
