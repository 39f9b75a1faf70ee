# Runs a program and checks its exit code and, when given, that its whole output (standard output and
# error together) matches a regular expression.
# -DPROGRAM=<exe> -DARGS=<arguments, |-separated> -DEXIT=<code> [-DMATCH=<regex>] [-DABSENT=<regex>:
# the output must not match it]
# [-DLONE_DIR=<folder>: run a copy of the program placed alone in this fresh folder]
set(_program "${PROGRAM}")
if(LONE_DIR)
    file(REMOVE_RECURSE "${LONE_DIR}")
    file(MAKE_DIRECTORY "${LONE_DIR}")
    file(COPY "${PROGRAM}" DESTINATION "${LONE_DIR}")
    get_filename_component(_name "${PROGRAM}" NAME)
    set(_program "${LONE_DIR}/${_name}")
endif()
string(REPLACE "|" ";" _args "${ARGS}")
execute_process(COMMAND "${_program}" ${_args} RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
set(_all "${_out}${_err}")
message("${_all}")
if(NOT "${_rc}" STREQUAL "${EXIT}")
    message(FATAL_ERROR "exit ${_rc}, expected ${EXIT}")
endif()
if(DEFINED MATCH AND NOT _all MATCHES "${MATCH}")
    message(FATAL_ERROR "the output does not match ${MATCH}")
endif()
if(DEFINED ABSENT AND _all MATCHES "${ABSENT}")
    message(FATAL_ERROR "the output matches ${ABSENT}")
endif()
message("exit as expected: ${EXIT}")
