# Runs cmake/CoreIncludes.cmake on one folder of this directory and checks its
# verdict: EXPECT empty means the folder passes; otherwise the check must fail and
# print EXPECT (a regular expression) among its findings.
execute_process(
  COMMAND "${CMAKE_COMMAND}" "-DDIR=${CMAKE_CURRENT_LIST_DIR}/${CASE}" -P "${SCRIPT}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(all "${out}${err}")
if(EXPECT STREQUAL "")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${CASE}: expected to pass, failed:\n${all}")
  endif()
else()
  if(rc EQUAL 0)
    message(FATAL_ERROR "${CASE}: expected to fail, passed:\n${all}")
  endif()
  if(NOT all MATCHES "${EXPECT}")
    message(FATAL_ERROR "${CASE}: output does not name '${EXPECT}':\n${all}")
  endif()
endif()
