# Runs gravlin under a virtual X server for a few frames with a screenshot on exit, then checks the
# screenshot with gravlin-check-png (readable, not one flat colour).
# -DXVFB_RUN=<xvfb-run> -DGRAVLIN=<exe> -DCHECK=<gravlin-check-png> -DSHOT=<png path> -DFRAMES=<n>
# [-DEXPECT=<regex>: the run's output must match it. The window runs in real time, as on a device, so
# the loading thread may still be at work after FRAMES frames on a busy machine: the run is then
# repeated with twice the frames, up to 32 times FRAMES (minutes), before the check fails.]
# The run's documents go beside the screenshot, not into the user's data folder.
get_filename_component(_documents "${SHOT}" DIRECTORY)
file(MAKE_DIRECTORY "${_documents}")
set(_frames ${FRAMES})
math(EXPR _most "${FRAMES} * 32")
foreach(_attempt RANGE 5)
    file(REMOVE "${SHOT}")
    execute_process(COMMAND "${XVFB_RUN}" -a -s "-screen 0 800x600x24" "${GRAVLIN}" --frames ${_frames}
                            --size 320x480 --screenshot "${SHOT}" --documents "${_documents}" --verbose
                    RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
    if(NOT DEFINED EXPECT OR "${_out}${_err}" MATCHES "${EXPECT}" OR NOT _rc EQUAL 0)
        break()
    endif()
    if(_frames GREATER_EQUAL _most)
        message("${_out}${_err}")
        message(FATAL_ERROR "no \"${EXPECT}\" in ${_frames} frames: the loading never finished")
    endif()
    message("no \"${EXPECT}\" in ${_frames} frames (still loading): again with twice the frames")
    math(EXPR _frames "${_frames} * 2")
endforeach()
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
