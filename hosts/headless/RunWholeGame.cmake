# The scripted whole game on the null backend: twice with one time of day (equal traces), once with
# another (a different trace). The first run, with --verbose, must pass through the rules states in
# the loop's order and press each menu button of the script; with CAPTURE_FRAMES, a GL ES 2 run of
# the script's start writes those frames, each readable and not one flat colour.
# -DHEADLESS=<exe> -DOUT_DIR=<folder> -DSCRIPT=<script> -DFRAMES=<n> [-DASSETS=<pack>]
# [-DCAPTURE_FRAMES=<list> -DCHECK=<gravlin-check-png>]
file(REMOVE_RECURSE "${OUT_DIR}")
set(_assets "")
if(ASSETS)
    set(_assets --assets "${ASSETS}")
endif()

function(run_game name time_of_day)
    set(_dir "${OUT_DIR}/${name}")
    file(MAKE_DIRECTORY "${_dir}")
    execute_process(COMMAND "${HEADLESS}" --frames ${FRAMES} --time-of-day ${time_of_day} --script "${SCRIPT}"
                            ${_assets} --trace "${_dir}/trace.txt" ${ARGN}
                    RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
    if(NOT _rc EQUAL 0)
        message(FATAL_ERROR "run ${name} exited with ${_rc}:\n${_out}${_err}")
    endif()
    file(STRINGS "${_dir}/trace.txt" _lines)
    list(LENGTH _lines _count)
    if(NOT _count EQUAL FRAMES)
        message(FATAL_ERROR "run ${name}: ${_count} trace lines for ${FRAMES} frames")
    endif()
    set(_log "${_out}${_err}" PARENT_SCOPE)
endfunction()

run_game(first 1000000000 --verbose)
# The screens in the loop's order: each state entry and each button pressed, as the log names them.
string(REGEX MATCHALL "GAME: rules state [A-Za-z]+|menu button [a-z-]+ pressed|coffin question answered \\([a-z]+"
       _steps "${_log}")
string(REPLACE "GAME: rules state " "" _steps "${_steps}")
string(REPLACE "menu button " "" _steps "${_steps}")
string(REPLACE " pressed" "" _steps "${_steps}")
string(REPLACE "coffin question answered (" "coffin-" _steps "${_steps}")
set(_expected Frontend MainGame coffin-decline GameOver skip-hints-tick gameover-home Frontend MainGame
              coffin-accept GameOver gameover-retry Frontend MainGame pause pause-home GameRestarting Frontend)
if(NOT _steps STREQUAL _expected)
    message(FATAL_ERROR "the loop went\n  ${_steps}\nnot\n  ${_expected}")
endif()
foreach(_bad "LeakSanitizer" "AddressSanitizer" "runtime error:")
    string(FIND "${_log}" "${_bad}" _at)
    if(NOT _at EQUAL -1)
        message(FATAL_ERROR "the first run reported ${_bad}")
    endif()
endforeach()

run_game(second 1000000000)
run_game(other 1000086400)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUT_DIR}/first/trace.txt" "${OUT_DIR}/second/trace.txt"
                RESULT_VARIABLE _differ)
if(NOT _differ EQUAL 0)
    message(FATAL_ERROR "the traces of one time of day differ")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUT_DIR}/first/trace.txt" "${OUT_DIR}/other/trace.txt"
                RESULT_VARIABLE _differ)
if(_differ EQUAL 0)
    message(FATAL_ERROR "another time of day gave the same trace")
endif()

if(CAPTURE_FRAMES)
    string(REPLACE "," ";" _frames "${CAPTURE_FRAMES}")
    list(GET _frames -1 _last)
    set(_dir "${OUT_DIR}/gles2")
    file(MAKE_DIRECTORY "${_dir}")
    execute_process(COMMAND "${HEADLESS}" --gles2 --surface-divisor 2 --frames ${_last} --time-of-day 1000000000 --script "${SCRIPT}"
                            ${_assets} --capture "${_dir}" --capture-frames "${CAPTURE_FRAMES}"
                    RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
    if(NOT _rc EQUAL 0)
        message(FATAL_ERROR "the GL ES 2 run exited with ${_rc}:\n${_out}${_err}")
    endif()
    foreach(_frame IN LISTS _frames)
        string(LENGTH "${_frame}" _length)
        math(EXPR _pad "6 - ${_length}")
        string(REPEAT "0" ${_pad} _zeros)
        set(_png "${_dir}/frame_${_zeros}${_frame}.png")
        if(NOT EXISTS "${_png}")
            message(FATAL_ERROR "no capture ${_png}")
        endif()
        execute_process(COMMAND "${CHECK}" "${_png}" RESULT_VARIABLE _check)
        if(NOT _check EQUAL 0)
            message(FATAL_ERROR "${_png} failed the capture check")
        endif()
    endforeach()
endif()
message("whole game plays: ${_expected}")
