# Runs `SIM play --level LEVEL --aim 90 --data-dir DATA_DIR` (with --number NUMBER when given) on a
# fresh DATA_DIR and passes only when the progress it kept there (read with SQLITE3) has
# prefs_last_level_id = EXPECTED: the level the game was told it plays.
file(REMOVE_RECURSE "${DATA_DIR}")
set(number_args)
if(DEFINED NUMBER)
  set(number_args --number ${NUMBER})
endif()
execute_process(COMMAND "${SIM}" play --level "${LEVEL}" --aim 90 --data-dir "${DATA_DIR}" ${number_args}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 10)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "play exited with ${code}\nstderr: ${err}")
endif()
execute_process(COMMAND "${SQLITE3}" "${DATA_DIR}/prefs.db" "SELECT value FROM prefs WHERE key = 'prefs_last_level_id'"
                RESULT_VARIABLE code OUTPUT_VARIABLE stored ERROR_VARIABLE err TIMEOUT 10)
string(STRIP "${stored}" stored)
if(NOT code EQUAL 0 OR NOT stored STREQUAL "${EXPECTED}")
  message(FATAL_ERROR "expected prefs_last_level_id ${EXPECTED} in ${DATA_DIR}, found '${stored}' ${err}")
endif()
