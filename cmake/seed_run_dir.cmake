# SPDX-License-Identifier: GPL-2.0-or-later
# Copies a shipped tree into the run directory. DATA keeps the settings file a player has
# already saved there: a rebuild must never throw away someone's options. With MIRROR set (the
# guests' page, web/), the copy is made the same as its source: a file gone from it goes, and a
# missing source leaves an empty folder.
cmake_minimum_required(VERSION 3.20)  # run with -P: the policies of if(IN_LIST)
file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/*)
foreach(f IN LISTS files)
  if(NOT MIRROR AND f MATCHES "^CONFIG/" AND EXISTS ${DST}/${f})
    continue()
  endif()
  get_filename_component(dir ${DST}/${f} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  file(COPY_FILE ${SRC}/${f} ${DST}/${f} ONLY_IF_DIFFERENT)
endforeach()
if(MIRROR)
  file(MAKE_DIRECTORY ${DST})
  file(GLOB_RECURSE copied RELATIVE ${DST} ${DST}/*)
  foreach(f IN LISTS copied)
    if(NOT f IN_LIST files)
      file(REMOVE ${DST}/${f})
    endif()
  endforeach()
  return()
endif()
foreach(d CONFIG MISC TXT PICTURES SOUNDS MUSIC)
  file(MAKE_DIRECTORY ${DST}/${d})
endforeach()
