# A new level made by glimmer-sim drive in the editor by taps and saved, then checked by
# glimmer-levels check: the drive must end ok and the checker pass the file it saved.
# -DSIM=... -DLEVELS=... -DSCRIPT=... -DFILE=... (FILE must not exist: the editor starts a new level)
file(REMOVE "${FILE}")
execute_process(COMMAND "${SIM}" drive --editor "${FILE}" --script "${SCRIPT}"
                RESULT_VARIABLE drove OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT drove EQUAL 0 OR NOT out MATCHES "\"result\":\"ok\"")
  message(FATAL_ERROR "drive failed (${drove}):\n${out}\n${err}")
endif()
if(NOT EXISTS "${FILE}")
  message(FATAL_ERROR "the editor saved no ${FILE}")
endif()
execute_process(COMMAND "${LEVELS}" check "${FILE}" RESULT_VARIABLE checked OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
if(NOT checked EQUAL 0 OR NOT out MATCHES "checked 1 level: 1 ok, 0 failed")
  message(FATAL_ERROR "glimmer-levels check refuses the saved level (${checked}):\n${out}\n${err}")
endif()
