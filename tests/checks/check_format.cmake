# Fails when a file kept to the house style (.clang-format at the root) would be changed by
# clang-format: tools/ and the console font. The rest of src/ keeps its hand-aligned tables.
find_program(CLANG_FORMAT NAMES clang-format clang-format-14)
if(NOT CLANG_FORMAT)
  message("format check skipped: no clang-format")
  return()
endif()
file(GLOB files ${ROOT}/tools/*.cpp ${ROOT}/tools/*.h ${ROOT}/src/host/console_font.cpp ${ROOT}/src/host/console_font.h)
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${files}
                WORKING_DIRECTORY ${ROOT} RESULT_VARIABLE rc ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "not in the house style (run clang-format -i on these):\n${out}")
endif()
