# Starts GLIMMER headless on a fresh DATA_DIR again and again and checks which scene each start
# opens: a fresh install plays level 1; once `--level 3` has unlocked level 3, a start without
# --level opens the map; --sandbox opens the developer sandbox.
file(REMOVE_RECURSE "${DATA_DIR}")
function(start expected)
  execute_process(COMMAND "${GLIMMER}" --backend headless --frames 90 --log-level info --assets "${ASSETS}"
                          --data-dir "${DATA_DIR}" ${ARGN}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 20)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "glimmer ${ARGN} exited with ${code}\nstderr: ${err}")
  endif()
  string(FIND "${err}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "glimmer ${ARGN}: expected \"${expected}\" on stderr, got:\n${err}")
  endif()
endfunction()
start("Scene 2 (game) loaded")
start("Scene 2 (game) loaded" --level 3)
start("Scene 1 (map) loaded")
start("Scene 10 (sandbox) loaded" --sandbox)
