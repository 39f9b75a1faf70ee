# Runs the demo three times on GL ES 2 with the same touch script: twice with one time of day, once
# with another. The first two runs must give byte-identical frame traces and captured PNGs; the third
# must give a different trace (the time of day seeds every random number). A fourth run, on the null
# backend, must give the first run's trace: both backends are handed the same draw list.
# -DHEADLESS=<exe> -DOUT_DIR=<folder> -DSCRIPT=<touch script> -DFRAMES=<n> -DCAPTURE_FRAMES=<list>
# [-DASSETS=<asset pack folder>]
file(REMOVE_RECURSE "${OUT_DIR}")
set(_assets "")
if(ASSETS)
    set(_assets --assets "${ASSETS}")
endif()
string(REPLACE "," ";" _frames "${CAPTURE_FRAMES}")

function(run_demo name time_of_day)
    set(_dir "${OUT_DIR}/${name}")
    file(MAKE_DIRECTORY "${_dir}")
    set(_backend --gles2 --capture "${_dir}" --capture-frames "${CAPTURE_FRAMES}")
    if(ARGN STREQUAL "null")
        set(_backend "")
    endif()
    execute_process(COMMAND "${HEADLESS}" --demo ${_backend} --frames ${FRAMES} --time-of-day ${time_of_day}
                            --script "${SCRIPT}" ${_assets} --trace "${_dir}/trace.txt"
                    RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
    message("${name}: ${_out}${_err}")
    if(NOT _rc EQUAL 0)
        message(FATAL_ERROR "run ${name} exited with ${_rc}")
    endif()
    file(STRINGS "${_dir}/trace.txt" _lines)
    list(LENGTH _lines _count)
    if(NOT _count EQUAL FRAMES)
        message(FATAL_ERROR "run ${name}: ${_count} trace lines for ${FRAMES} frames")
    endif()
endfunction()

function(same a b what)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${a}" "${b}" RESULT_VARIABLE _differ)
    if(NOT _differ EQUAL 0)
        execute_process(COMMAND diff "${a}" "${b}" OUTPUT_VARIABLE _diff)
        string(SUBSTRING "${_diff}" 0 600 _diff)
        message(FATAL_ERROR "${what} differ (same arguments, same time of day):\n${_diff}")
    endif()
endfunction()

run_demo(first 1000000000)
run_demo(second 1000000000)
run_demo(other 1000086400)
run_demo(null 1000000000 null)

same("${OUT_DIR}/first/trace.txt" "${OUT_DIR}/second/trace.txt" "the traces")
same("${OUT_DIR}/first/trace.txt" "${OUT_DIR}/null/trace.txt" "the GL ES 2 and null backend traces")
foreach(_frame IN LISTS _frames)
    string(LENGTH "${_frame}" _length)
    math(EXPR _pad "6 - ${_length}")
    string(REPEAT "0" ${_pad} _zeros)
    set(_png "frame_${_zeros}${_frame}.png")
    if(NOT EXISTS "${OUT_DIR}/first/${_png}")
        message(FATAL_ERROR "no capture ${_png}")
    endif()
    same("${OUT_DIR}/first/${_png}" "${OUT_DIR}/second/${_png}" "the captures ${_png}")
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUT_DIR}/first/trace.txt" "${OUT_DIR}/other/trace.txt"
                RESULT_VARIABLE _differ)
if(_differ EQUAL 0)
    message(FATAL_ERROR "another time of day gave the same trace: the run does not depend on its seed")
endif()
message("runs repeat: traces and captures equal, the null backend's trace too, another time of day differs")
