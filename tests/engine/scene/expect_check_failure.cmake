# Runs scene-check over a folder that must fail: exit code 1 and the expected message printed.
execute_process(COMMAND ${CHECKER} ${DIR} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc STREQUAL "1")
  message(FATAL_ERROR "scene-check exited with '${rc}', expected 1\n${out}${err}")
endif()
string(FIND "${out}" "${EXPECT}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "scene-check did not print \"${EXPECT}\":\n${out}${err}")
endif()
