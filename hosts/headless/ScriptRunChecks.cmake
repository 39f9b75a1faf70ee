# Shared steps of the scripted-run checks (included by RunHeroScript.cmake and RunPalScript.cmake):
# playing one script on a backend with a fixed time of day, comparing the two traces, and checking
# captured frames. They read HEADLESS, OUT_DIR, SCRIPT, FRAMES, CHECK and ASSETS from the caller.

# Plays the script once into OUT_DIR/<name>/trace.txt with the extra arguments given; fails the check
# when the run exits non-zero or its output does not match EXPECT (empty: anything). The run is
# verbose, so that EXPECT can name the screens it passes through.
function(play_script name expect)
    set(_assets "")
    if(ASSETS)
        set(_assets --assets "${ASSETS}")
    endif()
    set(_dir "${OUT_DIR}/${name}")
    file(MAKE_DIRECTORY "${_dir}")
    execute_process(COMMAND "${HEADLESS}" ${ARGN} --frames ${FRAMES} --time-of-day 1000000000
                            --script "${SCRIPT}" ${_assets} --trace "${_dir}/trace.txt" --verbose
                            --fail-on "Unable to find texture" --fail-on "Missing File"
                    RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
    message("${name}: ${_out}${_err}")
    if(NOT _rc EQUAL 0)
        message(FATAL_ERROR "run ${name} exited with ${_rc}")
    endif()
    if(expect AND NOT "${_out}${_err}" MATCHES "${expect}")
        message(FATAL_ERROR "run ${name}: its output does not match ${expect}")
    endif()
endfunction()

# Fails the check when the gles2 and null traces differ, showing the start of the difference.
function(compare_traces)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUT_DIR}/gles2/trace.txt"
                            "${OUT_DIR}/null/trace.txt" RESULT_VARIABLE _differ)
    if(NOT _differ EQUAL 0)
        execute_process(COMMAND diff "${OUT_DIR}/gles2/trace.txt" "${OUT_DIR}/null/trace.txt" OUTPUT_VARIABLE _diff)
        string(SUBSTRING "${_diff}" 0 600 _diff)
        message(FATAL_ERROR "the traces differ (same script, same time of day):\n${_diff}")
    endif()
endfunction()

# For each frame of the comma list: its trace line (of the list `lines`) must match `pattern`, and
# its gles2 capture must pass the capture check (readable, not one flat colour).
function(check_captures lines frames pattern what)
    string(REPLACE "," ";" _frames "${frames}")
    foreach(_frame IN LISTS _frames)
        math(EXPR _index "${_frame} - 1")
        list(GET ${lines} ${_index} _line)
        if(NOT _line MATCHES "${pattern}")
            message(FATAL_ERROR "no ${what} in captured frame ${_frame}: ${_line}")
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
endfunction()
