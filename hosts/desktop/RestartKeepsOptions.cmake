# Starts gravlin twice under a virtual X server with XDG_DATA_HOME pointing at a fresh folder and no
# --documents: the options written before the first start (ControlStyle 2, SouthPaw 1) must still be
# there after both runs, in XDG_DATA_HOME/gravlin, and nothing may be moved aside as damaged.
# -DXVFB_RUN=<xvfb-run> -DGRAVLIN=<exe> -DDATA=<folder> -DFRAMES=<n>
file(REMOVE_RECURSE "${DATA}")
file(MAKE_DIRECTORY "${DATA}/gravlin")
file(WRITE "${DATA}/gravlin/Options.xml"
     "<Options><SouthPaw>1</SouthPaw><ControlStyle>2</ControlStyle></Options>\n")
foreach(_run 1 2)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env "XDG_DATA_HOME=${DATA}"
                            "${XVFB_RUN}" -a -s "-screen 0 800x600x24" "${GRAVLIN}" --frames ${FRAMES}
                            --size 320x480
                    RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
    message("${_out}${_err}")
    if(NOT _rc EQUAL 0)
        message(FATAL_ERROR "run ${_run} of gravlin exited with ${_rc}")
    endif()
    if(_err MATCHES "OPTIONS: ")
        message(FATAL_ERROR "run ${_run} found fault with the options file")
    endif()
endforeach()
file(READ "${DATA}/gravlin/Options.xml" _options)
if(NOT _options MATCHES "<SouthPaw>1</SouthPaw>" OR NOT _options MATCHES "<ControlStyle>2</ControlStyle>")
    message(FATAL_ERROR "the options did not survive the restarts:\n${_options}")
endif()
file(GLOB _aside "${DATA}/gravlin/*.corrupt-*")
if(_aside)
    message(FATAL_ERROR "files moved aside as damaged: ${_aside}")
endif()
message("desktop restart keeps options ok")
