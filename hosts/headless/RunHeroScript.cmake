# Plays the hero's scripted run of the real game twice with one time of day: once on GL ES 2 with
# captures, once on the null backend. Both traces must be the same line for line, hero positions
# included; the captured frames must be readable pictures that are not one flat colour, taken while
# the hero is in the sky; the hero must move between the jump and the blow that ends the run, and be
# gone after it.
# -DHEADLESS=<exe> -DOUT_DIR=<folder> -DSCRIPT=<script> -DFRAMES=<n> -DCAPTURE_FRAMES=<a,b>
# -DCHECK=<gravlin-check-png> [-DASSETS=<asset pack folder>]
file(REMOVE_RECURSE "${OUT_DIR}")
set(_assets "")
if(ASSETS)
    set(_assets --assets "${ASSETS}")
endif()

function(play name)
    set(_dir "${OUT_DIR}/${name}")
    file(MAKE_DIRECTORY "${_dir}")
    execute_process(COMMAND "${HEADLESS}" ${ARGN} --frames ${FRAMES} --time-of-day 1000000000
                            --script "${SCRIPT}" ${_assets} --trace "${_dir}/trace.txt"
                            --fail-on "Unable to find texture" --fail-on "Missing File"
                    RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
    message("${name}: ${_out}${_err}")
    if(NOT _rc EQUAL 0)
        message(FATAL_ERROR "run ${name} exited with ${_rc}")
    endif()
    if(NOT "${_out}${_err}" MATCHES "rules state MainGame.*rules state GameOver")
        message(FATAL_ERROR "run ${name}: the run did not start and end")
    endif()
endfunction()

play(gles2 --gles2 --capture "${OUT_DIR}/gles2" --capture-frames "${CAPTURE_FRAMES}")
play(null)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUT_DIR}/gles2/trace.txt" "${OUT_DIR}/null/trace.txt"
                RESULT_VARIABLE _differ)
if(NOT _differ EQUAL 0)
    execute_process(COMMAND diff "${OUT_DIR}/gles2/trace.txt" "${OUT_DIR}/null/trace.txt" OUTPUT_VARIABLE _diff)
    string(SUBSTRING "${_diff}" 0 600 _diff)
    message(FATAL_ERROR "the traces differ (same script, same time of day):\n${_diff}")
endif()

file(STRINGS "${OUT_DIR}/null/trace.txt" _lines)
set(_positions "")
foreach(_line IN LISTS _lines)
    if(_line MATCHES "hero=(-?[0-9][^ ]*)$")
        list(APPEND _positions "${CMAKE_MATCH_1}")
    endif()
endforeach()
list(REMOVE_DUPLICATES _positions)
list(LENGTH _positions _distinct)
if(_distinct LESS 100)
    message(FATAL_ERROR "the hero took only ${_distinct} distinct positions")
endif()
list(GET _lines -1 _last)
if(NOT _last MATCHES "hero=-$")
    message(FATAL_ERROR "the hero is still there at the end: ${_last}")
endif()

string(REPLACE "," ";" _frames "${CAPTURE_FRAMES}")
foreach(_frame IN LISTS _frames)
    math(EXPR _index "${_frame} - 1")
    list(GET _lines ${_index} _line)
    if(NOT _line MATCHES "hero=-?[0-9]")
        message(FATAL_ERROR "no hero in captured frame ${_frame}: ${_line}")
    endif()
    string(LENGTH "${_frame}" _length)
    math(EXPR _pad "6 - ${_length}")
    string(REPEAT "0" ${_pad} _zeros)
    set(_png "${OUT_DIR}/gles2/frame_${_zeros}${_frame}.png")
    execute_process(COMMAND "${CHECK}" "${_png}" RESULT_VARIABLE _check)
    if(NOT _check EQUAL 0)
        message(FATAL_ERROR "${_png} failed the capture check")
    endif()
endforeach()
message("hero run repeats: ${_distinct} hero positions, the same trace on both backends")
