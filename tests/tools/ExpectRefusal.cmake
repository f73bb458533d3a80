# Runs PROGRAM with the arguments in ARGS (separated by "|") and passes only when it exits with
# code CODE within 10 seconds and its output (stdout or stderr) contains MESSAGE; with
# QUIET_STDOUT it must also print nothing on stdout (where a refused run has no result to give).
string(REPLACE "|" ";" args "${ARGS}")
execute_process(COMMAND "${PROGRAM}" ${args} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err
                TIMEOUT 10)
if(NOT code STREQUAL "${CODE}")
  message(FATAL_ERROR "expected exit code ${CODE}, got ${code}\nstdout: ${out}\nstderr: ${err}")
endif()
if(QUIET_STDOUT AND NOT out STREQUAL "")
  message(FATAL_ERROR "expected nothing on stdout, got: ${out}")
endif()
string(FIND "${out}${err}" "${MESSAGE}" found)
if(found EQUAL -1)
  message(FATAL_ERROR "expected the output to contain '${MESSAGE}', got:\nstdout: ${out}\nstderr: ${err}")
endif()
