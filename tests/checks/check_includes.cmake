# Fails when a file under ROOT/src/DIR, other than those whose path matches EXCEPT, has an
# include line matching PATTERN; WHAT names the rule in the message. One script for the house
# rules about who may include what.
file(GLOB_RECURSE sources ${ROOT}/src/${DIR}*.cpp ${ROOT}/src/${DIR}*.h)
set(bad "")
foreach(f IN LISTS sources)
  file(RELATIVE_PATH rel ${ROOT} ${f})
  if(DEFINED EXCEPT AND rel MATCHES "${EXCEPT}")
    continue()
  endif()
  file(STRINGS ${f} hits REGEX "^[ \t]*#[ \t]*include[ \t]*${PATTERN}")
  if(hits)
    list(APPEND bad ${rel})
  endif()
endforeach()
if(bad)
  message(FATAL_ERROR "${WHAT}: ${bad}")
endif()
