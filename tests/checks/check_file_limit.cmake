# SPDX-License-Identifier: GPL-2.0-or-later
# Runs ordnax-headless under a file-size limit of 0 (ulimit -f 0), where every write of a file
# fails as it would on a full disk: the run must end normally, say which files it could not
# write and why, and leave no file behind.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${DATA} DESTINATION ${WORK})
# Start-up (the sound command file), then into the options and out again (the settings file).
set(script ${WORK}-script.txt)
file(WRITE ${script} "key Enter\nkey Enter\nkey Down\nkey Enter\n")
foreach(i RANGE 1 9)
  file(APPEND ${script} "key Down\n")
endforeach()
file(APPEND ${script} "key Enter\nquit\n")
execute_process(COMMAND sh -c "ulimit -f 0 && exec \"$0\" \"$1\"" ${RUNNER} ${script}
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ordnax-headless exited with ${rc}: ${err}")
endif()
foreach(said "no sound: cannot write SNDSRV.DAT: File too large"
             "cannot save the settings to DATA/CONFIG/ORDNAX.CFG: File too large")
  string(FIND "${err}" "${said}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "not said: \"${said}\" in: ${err}")
  endif()
endforeach()
file(GLOB_RECURSE shipped RELATIVE ${DATA} ${DATA}/*)
file(GLOB_RECURSE present RELATIVE ${WORK} ${WORK}/*)
foreach(f IN LISTS shipped)
  list(REMOVE_ITEM present DATA/${f})
endforeach()
if(present)
  message(FATAL_ERROR "files left behind: ${present}")
endif()
