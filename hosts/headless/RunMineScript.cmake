# Plays the mine scenario of the real game twice with one time of day: once on GL ES 2 with captures,
# once on the null backend. Both traces must be the same line for line. By the end every mine must be
# gone: all but those that went off on the hero passed the top of the screen, and the rotor of a
# helicopter mine took his life (the trace's mines=LIVE,PASSED,SHOT,BOUNCES,DEATHS is EXPECT at the
# last frame); the captured frames must show live mines and be readable pictures of more than one
# colour.
# -DHEADLESS=<exe> -DOUT_DIR=<folder> -DSCRIPT=<script> -DFRAMES=<n> -DCAPTURE_FRAMES=<a,b>
# -DEXPECT=<mines field> -DCHECK=<gravlin-check-png> [-DASSETS=<asset pack folder>]
include(${CMAKE_CURRENT_LIST_DIR}/ScriptRunChecks.cmake)
file(REMOVE_RECURSE "${OUT_DIR}")
play_script(gles2 "" --gles2 --capture "${OUT_DIR}/gles2" --capture-frames "${CAPTURE_FRAMES}")
play_script(null "")
compare_traces()

file(STRINGS "${OUT_DIR}/null/trace.txt" _lines)
set(_stunned FALSE)
foreach(_line IN LISTS _lines)
    # One mine of the first formation left the registry without passing: it went off on the hero.
    if(_line MATCHES "mines=15,0,0,0,0 ")
        set(_stunned TRUE)
    endif()
endforeach()
if(NOT _stunned)
    message(FATAL_ERROR "no mine of the first formation went off on the hero")
endif()
list(GET _lines -1 _last)
if(NOT _last MATCHES "mines=${EXPECT} ")
    message(FATAL_ERROR "the run did not end with mines=${EXPECT}: ${_last}")
endif()
check_captures(_lines "${CAPTURE_FRAMES}" "mines=[1-9][0-9]*," "mine")
message("mine run repeats: ${_last}")
