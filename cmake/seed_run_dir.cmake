# SPDX-License-Identifier: GPL-2.0-or-later
# Copies the shipped DATA tree into the run directory, keeping the settings file a player has
# already saved there: a rebuild must never throw away someone's options.
file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/*)
foreach(f IN LISTS files)
  if(f MATCHES "^CONFIG/" AND EXISTS ${DST}/${f})
    continue()
  endif()
  get_filename_component(dir ${DST}/${f} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  file(COPY_FILE ${SRC}/${f} ${DST}/${f} ONLY_IF_DIFFERENT)
endforeach()
foreach(d CONFIG MISC TXT PICTURES SOUNDS MUSIC)
  file(MAKE_DIRECTORY ${DST}/${d})
endforeach()
