# glimmer-levels generate gives the same files every time: two runs into two folders compared.
# -DLEVELS= -DOUT=
file(REMOVE_RECURSE "${OUT}")
foreach(run a b)
  execute_process(COMMAND "${LEVELS}" generate --from 1 --to 60 --no-tune --out "${OUT}/${run}"
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "generate run ${run} failed: ${rc}")
  endif()
endforeach()
foreach(n RANGE 1 60)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUT}/a/level_${n}.json" "${OUT}/b/level_${n}.json"
                  RESULT_VARIABLE same)
  if(NOT same EQUAL 0)
    message(FATAL_ERROR "level_${n}.json differs between two runs")
  endif()
endforeach()
execute_process(COMMAND "${LEVELS}" check "${OUT}/a" RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "generated levels fail the check:\n${out}")
endif()
