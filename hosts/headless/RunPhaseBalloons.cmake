# Plays the first phases of the real game twice on the null backend with one time of day, from a
# documents folder whose options switch training off; both traces must be the same line for line.
# "Start" draws the bouncing balloons: the trace must show one of them spawned, and balloons alive in
# the frames after it.
# -DHEADLESS=<exe> -DOUT_DIR=<folder> -DSCRIPT=<script> -DFRAMES=<n> [-DASSETS=<asset pack folder>]
file(REMOVE_RECURSE "${OUT_DIR}")
set(_assets "")
if(ASSETS)
    set(_assets --assets "${ASSETS}")
endif()
foreach(_name IN ITEMS first second)
    file(WRITE "${OUT_DIR}/${_name}-documents/Options.xml"
         "<?xml version=\"1.0\"?>\n<Options><TrainingEnabled>0</TrainingEnabled></Options>\n")
    execute_process(COMMAND "${HEADLESS}" --frames ${FRAMES} --time-of-day 1000000000 --script "${SCRIPT}"
                            ${_assets} --trace "${OUT_DIR}/${_name}.txt" --documents "${OUT_DIR}/${_name}-documents"
                            --fail-on "Unable to find texture" --fail-on "Missing File"
                            --fail-on "BALLOONS:"
                    RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
    message("${_name}: ${_out}${_err}")
    if(NOT _rc EQUAL 0)
        message(FATAL_ERROR "run ${_name} exited with ${_rc}")
    endif()
    if(NOT "${_out}" MATCHES "fail_matches=0")
        message(FATAL_ERROR "run ${_name} printed a line it must not")
    endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUT_DIR}/first.txt" "${OUT_DIR}/second.txt"
                RESULT_VARIABLE _differ)
if(NOT _differ EQUAL 0)
    message(FATAL_ERROR "the two traces differ (same script, same time of day)")
endif()

file(STRINGS "${OUT_DIR}/first.txt" _lines)
set(_spawned "")
set(_alive 0)
foreach(_line IN LISTS _lines)
    if(NOT _spawned AND _line MATCHES "phases=[^ ]*spawn=(ZB_[12])/ZEP_BOUNCE")
        set(_spawned "${CMAKE_MATCH_1}")
    endif()
    if(_spawned AND _line MATCHES " balloons=[1-9]")
        math(EXPR _alive "${_alive} + 1")
    endif()
endforeach()
if(NOT _spawned)
    message(FATAL_ERROR "\"Start\" spawned no bouncing balloon")
endif()
if(_alive LESS 60)
    message(FATAL_ERROR "balloons were alive in only ${_alive} frames after ${_spawned} spawned")
endif()
message("phase balloons repeat: ${_spawned} spawned, balloons alive in ${_alive} frames")
