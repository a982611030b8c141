# SPDX-License-Identifier: GPL-2.0-or-later
# Runs a generator that writes a whole directory and checks that it still makes exactly the
# committed files: TOOL [INPUT] OUTPUT_DIR, then each of FILES (separated by commas) against
# EXPECTED_DIR. OUTPUT_DIR is removed when the check passes and kept when it fails.
file(REMOVE_RECURSE ${OUTPUT_DIR})
file(MAKE_DIRECTORY ${OUTPUT_DIR})
if(DEFINED INPUT)
  execute_process(COMMAND ${TOOL} ${INPUT} ${OUTPUT_DIR} RESULT_VARIABLE rc)
else()
  execute_process(COMMAND ${TOOL} ${OUTPUT_DIR} RESULT_VARIABLE rc)
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${TOOL} failed (${rc})")
endif()
string(REPLACE "," ";" files "${FILES}")
foreach(f IN LISTS files)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT_DIR}/${f} ${EXPECTED_DIR}/${f} RESULT_VARIABLE diff)
  if(NOT diff EQUAL 0)
    message(FATAL_ERROR "${EXPECTED_DIR}/${f} is not what ${TOOL} makes: regenerate it")
  endif()
endforeach()
file(REMOVE_RECURSE ${OUTPUT_DIR})
