# Runs PROGRAM with the arguments in ARGS (separated by "|") twice and passes only when both runs
# exit 0 within 10 seconds and print the same bytes on stdout. With OTHER_ARGS, a run with those
# arguments must print something else, so the output is shown to depend on what changed there.
string(REPLACE "|" ";" args "${ARGS}")
foreach(run first second)
  execute_process(COMMAND "${PROGRAM}" ${args} RESULT_VARIABLE code OUTPUT_VARIABLE ${run} ERROR_VARIABLE err
                  TIMEOUT 10)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "the ${run} run exited with ${code}\nstderr: ${err}")
  endif()
endforeach()
if(first STREQUAL "")
  message(FATAL_ERROR "the runs printed nothing")
endif()
if(NOT first STREQUAL second)
  message(FATAL_ERROR "the two runs differ:\n--- first\n${first}\n--- second\n${second}")
endif()
if(DEFINED OTHER_ARGS)
  string(REPLACE "|" ";" other_args "${OTHER_ARGS}")
  execute_process(COMMAND "${PROGRAM}" ${other_args} RESULT_VARIABLE code OUTPUT_VARIABLE other ERROR_VARIABLE err
                  TIMEOUT 10)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "the run with the other arguments exited with ${code}\nstderr: ${err}")
  endif()
  if(other STREQUAL first)
    message(FATAL_ERROR "the run with the other arguments printed the same:\n${first}")
  endif()
endif()
