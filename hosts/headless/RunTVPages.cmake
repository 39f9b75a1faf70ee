# Runs gravlin-headless with --gles2 and the TV pages script into a fresh folder, failing on a drawn
# TV line that misses its text, and checks every expected capture with the PNG check program.
# -DHEADLESS=<exe> -DCHECK=<gravlin-check-png> -DOUT_DIR=<folder> -DASSETS=<asset pack> -DSCRIPT=<file>
# -DFRAMES=<n> -DCAPTURE_FRAMES=<comma list>
file(REMOVE_RECURSE "${OUT_DIR}")
file(MAKE_DIRECTORY "${OUT_DIR}")
execute_process(COMMAND "${HEADLESS}" --gles2 --frames ${FRAMES} --assets "${ASSETS}" --script "${SCRIPT}"
                        --capture-frames "${CAPTURE_FRAMES}" --capture "${OUT_DIR}"
                        --fail-on "misses its text"
                RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
message("${_out}${_err}")
if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "gravlin-headless --gles2 exited with ${_rc}")
endif()
string(REPLACE "," ";" _frames "${CAPTURE_FRAMES}")
foreach(_frame ${_frames})
    string(LENGTH "${_frame}" _digits)
    math(EXPR _pad "6 - ${_digits}")
    string(REPEAT "0" ${_pad} _zeros)
    set(_png "${OUT_DIR}/frame_${_zeros}${_frame}.png")
    if(NOT EXISTS "${_png}")
        message(FATAL_ERROR "no capture at ${_png}")
    endif()
    execute_process(COMMAND "${CHECK}" "${_png}" RESULT_VARIABLE _check)
    if(NOT _check EQUAL 0)
        message(FATAL_ERROR "${_png} failed the capture check")
    endif()
endforeach()
message("tv pages ok")
