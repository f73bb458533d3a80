# Runs `GLIMMER --give-boosters 3` headless twice on a fresh DATA_DIR, then once more on a level the
# game has not got, and passes only when every in-game booster's stock kept there (read with
# SQLITE3) is 6: each run adds its boosters, and a refused start adds nothing.
file(REMOVE_RECURSE "${DATA_DIR}")
# One headless start on LEVEL with three of each booster given; its exit code goes to CODE.
function(start_with_boosters level code_var)
  execute_process(COMMAND "${GLIMMER}" --backend headless --level ${level} --frames 2 --give-boosters 3
                          --data-dir "${DATA_DIR}" --assets "${ASSETS}"
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 20)
  set(${code_var} "${code}" PARENT_SCOPE)
  set(start_err "${err}" PARENT_SCOPE)
endfunction()
foreach(run 1 2)
  start_with_boosters(1 code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "run ${run} exited with ${code}\nstderr: ${start_err}")
  endif()
endforeach()
start_with_boosters(999999 code)
if(NOT code EQUAL 2)
  message(FATAL_ERROR "a level the game has not got was not refused (exit ${code})")
endif()
foreach(booster bomb lightning rainbow fireball)
  execute_process(COMMAND "${SQLITE3}" "${DATA_DIR}/prefs.db"
                          "SELECT value FROM prefs WHERE key = 'prefs_booster_${booster}_quantity'"
                  RESULT_VARIABLE code OUTPUT_VARIABLE stored ERROR_VARIABLE err TIMEOUT 10)
  string(STRIP "${stored}" stored)
  if(NOT code EQUAL 0 OR NOT stored STREQUAL "6")
    message(FATAL_ERROR "expected a ${booster} stock of 6 in ${DATA_DIR}, found '${stored}' ${err}")
  endif()
endforeach()
