# Runs `glimmer-sim fit --level LEVEL` (SIM is the program) and then, for every candidate it lists,
# `glimmer-sim trace --level LEVEL --angle A --color C`: passes only when each trace lands in the
# candidate's cell, so the fit search and the trace stand the board, the cannon and the aim alike.
# At least MIN_CANDIDATES candidates must be listed.
execute_process(COMMAND "${SIM}" fit --level "${LEVEL}" RESULT_VARIABLE code OUTPUT_VARIABLE fit ERROR_VARIABLE err
                TIMEOUT 10)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "fit exited with ${code}: ${err}")
endif()
string(JSON count LENGTH "${fit}" candidates)
if(count LESS MIN_CANDIDATES)
  message(FATAL_ERROR "expected at least ${MIN_CANDIDATES} candidates, got ${count}: ${fit}")
endif()
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON color GET "${fit}" candidates ${i} color)
  string(JSON angle GET "${fit}" candidates ${i} angle)
  string(JSON cell GET "${fit}" candidates ${i} cell)
  execute_process(COMMAND "${SIM}" trace --level "${LEVEL}" --angle ${angle} --color ${color}
                  RESULT_VARIABLE code OUTPUT_VARIABLE trace ERROR_VARIABLE err TIMEOUT 10)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "trace --angle ${angle} --color ${color} exited with ${code}: ${err}")
  endif()
  string(JSON traced GET "${trace}" cell)
  if(NOT traced EQUAL cell)
    message(FATAL_ERROR "${color} at ${angle} degrees: fit says cell ${cell}, trace says ${traced}\n${trace}")
  endif()
endforeach()
message(STATUS "${count} candidates, each where its trace lands")
