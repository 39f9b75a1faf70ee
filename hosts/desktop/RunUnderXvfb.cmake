# Runs gravlin under a virtual X server for a few frames with a screenshot on exit, then checks the
# screenshot with gravlin-check-png (readable, not one flat colour).
# -DXVFB_RUN=<xvfb-run> -DGRAVLIN=<exe> -DCHECK=<gravlin-check-png> -DSHOT=<png path> -DFRAMES=<n>
# The run's documents go beside the screenshot, not into the user's data folder.
file(REMOVE "${SHOT}")
get_filename_component(_documents "${SHOT}" DIRECTORY)
file(MAKE_DIRECTORY "${_documents}")
execute_process(COMMAND "${XVFB_RUN}" -a -s "-screen 0 800x600x24" "${GRAVLIN}" --frames ${FRAMES}
                        --size 320x480 --screenshot "${SHOT}" --documents "${_documents}"
                RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
message("${_out}${_err}")
if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "gravlin under Xvfb exited with ${_rc}")
endif()
if(NOT EXISTS "${SHOT}")
    message(FATAL_ERROR "no screenshot at ${SHOT}")
endif()
execute_process(COMMAND "${CHECK}" "${SHOT}" RESULT_VARIABLE _check)
if(NOT _check EQUAL 0)
    message(FATAL_ERROR "screenshot check failed")
endif()
message("window screenshot ok")
