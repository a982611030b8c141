# SPDX-License-Identifier: GPL-2.0-or-later
# Runs a generator and checks that it still makes exactly the committed file. OUTPUT's folder is
# the test's own: it is removed when the check passes and kept when it fails.
get_filename_component(dir ${OUTPUT} DIRECTORY)
file(REMOVE_RECURSE ${dir})
file(MAKE_DIRECTORY ${dir})
# Without an INPUT the tool draws its file itself and is given only the output.
if(DEFINED INPUT)
  execute_process(COMMAND ${TOOL} ${INPUT} ${OUTPUT} RESULT_VARIABLE rc)
  set(made "what ${TOOL} makes from ${INPUT}")
else()
  execute_process(COMMAND ${TOOL} ${OUTPUT} RESULT_VARIABLE rc)
  set(made "what ${TOOL} makes")
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${TOOL} failed (${rc})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${EXPECTED} RESULT_VARIABLE diff)
if(NOT diff EQUAL 0)
  message(FATAL_ERROR "${EXPECTED} is not ${made}: regenerate it")
endif()
file(REMOVE_RECURSE ${dir})
