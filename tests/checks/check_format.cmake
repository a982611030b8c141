# SPDX-License-Identifier: GPL-2.0-or-later
# Fails when a file kept to the house style (.clang-format at the root) would be changed by
# clang-format: all of src/ and tools/. A hand-aligned table is fenced with clang-format off/on.
find_program(CLANG_FORMAT NAMES clang-format clang-format-14)
if(NOT CLANG_FORMAT)
  message("format check skipped: no clang-format")
  return()
endif()
file(GLOB_RECURSE files ${ROOT}/tools/*.cpp ${ROOT}/tools/*.h ${ROOT}/src/*.cpp ${ROOT}/src/*.h)
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${files}
                WORKING_DIRECTORY ${ROOT} RESULT_VARIABLE rc ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "not in the house style (run clang-format -i on these):\n${out}")
endif()
