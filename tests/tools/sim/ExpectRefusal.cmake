# Runs glimmer-sim with the arguments in ARGS (separated by "|") and passes only when it exits
# with code 2 and its error output contains MESSAGE (and nothing went to stdout).
string(REPLACE "|" ";" args "${ARGS}")
execute_process(COMMAND "${SIM}" ${args} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 2)
  message(FATAL_ERROR "expected exit code 2, got ${code}\nstdout: ${out}\nstderr: ${err}")
endif()
if(NOT out STREQUAL "")
  message(FATAL_ERROR "expected nothing on stdout, got: ${out}")
endif()
string(FIND "${err}" "${MESSAGE}" found)
if(found EQUAL -1)
  message(FATAL_ERROR "expected the error output to contain '${MESSAGE}', got: ${err}")
endif()
