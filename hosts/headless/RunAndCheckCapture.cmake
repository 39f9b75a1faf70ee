# Runs gravlin-headless with --gles2 --capture into a fresh folder and checks that the PNG of the
# expected frame was written and starts with the PNG signature.
# -DHEADLESS=<exe> -DOUT_DIR=<folder> -DFRAMES=<n> -DEXPECT=<file name>
file(REMOVE_RECURSE "${OUT_DIR}")
file(MAKE_DIRECTORY "${OUT_DIR}")
execute_process(COMMAND "${HEADLESS}" --gles2 --frames ${FRAMES} --capture "${OUT_DIR}"
                RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
message("${_out}${_err}")
if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "gravlin-headless --gles2 exited with ${_rc}")
endif()
set(_png "${OUT_DIR}/${EXPECT}")
if(NOT EXISTS "${_png}")
    message(FATAL_ERROR "no capture at ${_png}")
endif()
file(READ "${_png}" _head LIMIT 8 HEX)
if(NOT _head STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "${_png} is not a PNG (starts ${_head})")
endif()
file(SIZE "${_png}" _size)
message("capture ok: ${_png} (${_size} bytes)")
