# SPDX-License-Identifier: GPL-2.0-or-later
# Fails when a file under ROOT/src/DIR, other than those whose path matches EXCEPT, has an
# include line matching PATTERN and not ALLOW; WHAT names the rule in the message. One script
# for the house rules about who may include what.
file(GLOB_RECURSE sources ${ROOT}/src/${DIR}*.cpp ${ROOT}/src/${DIR}*.h)
set(bad "")
foreach(f IN LISTS sources)
  file(RELATIVE_PATH rel ${ROOT} ${f})
  if(DEFINED EXCEPT AND rel MATCHES "${EXCEPT}")
    continue()
  endif()
  file(STRINGS ${f} hits REGEX "^[ \t]*#[ \t]*include[ \t]*${PATTERN}")
  if(DEFINED ALLOW)
    list(FILTER hits EXCLUDE REGEX "${ALLOW}")
  endif()
  if(hits)
    list(APPEND bad ${rel})
  endif()
endforeach()
if(bad)
  message(FATAL_ERROR "${WHAT}: ${bad}")
endif()
