# Fails when a file of src/host includes a file of the game: the host is the game's ground, and
# what it needs of the game (its main program, its state dump) is handed to it by the entry.
file(GLOB_RECURSE sources ${ROOT}/src/host/*.cpp ${ROOT}/src/host/*.h)
set(bad "")
foreach(f IN LISTS sources)
  file(RELATIVE_PATH rel ${ROOT} ${f})
  file(STRINGS ${f} hits REGEX "^[ \t]*#[ \t]*include[ \t]*\"(core|screen|battlefield|weapons|damage|screens|data|sound)/")
  if(hits)
    list(APPEND bad ${rel})
  endif()
endforeach()
if(bad)
  message(FATAL_ERROR "the host includes the game: ${bad}")
endif()
