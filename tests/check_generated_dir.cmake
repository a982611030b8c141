# Runs a generator that writes a whole directory and checks that it still makes exactly the
# committed files: -DTOOL, -DOUTPUT_DIR (scratch), -DEXPECTED_DIR (under DATA), -DFILES (a ;-list).
file(REMOVE_RECURSE ${OUTPUT_DIR})
file(MAKE_DIRECTORY ${OUTPUT_DIR})
execute_process(COMMAND ${TOOL} ${OUTPUT_DIR} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${TOOL} failed (${rc})")
endif()
foreach(file IN LISTS FILES)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT_DIR}/${file} ${EXPECTED_DIR}/${file}
                  RESULT_VARIABLE diff)
  if(NOT diff EQUAL 0)
    message(FATAL_ERROR "${EXPECTED_DIR}/${file} is not what ${TOOL} makes: regenerate it")
  endif()
endforeach()
