# Plays the balloon scenario of the real game twice with one time of day: once on GL ES 2 with
# captures, once on the null backend. Both traces must be the same line for line. Along the run the
# trace's balloons=LIVE,ZEPPELINS,WRECKING,NUCLEAR,BOMBS,CLOSETS,DEATHS must show balloons alive, a
# falling nuclear bomb, a used wardrobe, a freed pal and the wrecking ball's kill, the bouncy balloon's
# bounce (the fourth count of mines=) and the billboard's text scrolled by 100 px or more (the last
# count of hit=); the captured frames must show live
# balloons and be readable pictures of more than one colour.
# -DHEADLESS=<exe> -DOUT_DIR=<folder> -DSCRIPT=<script> -DFRAMES=<n> -DCAPTURE_FRAMES=<a,b>
# -DCHECK=<gravlin-check-png> [-DASSETS=<asset pack folder>]
include(${CMAKE_CURRENT_LIST_DIR}/ScriptRunChecks.cmake)
file(REMOVE_RECURSE "${OUT_DIR}")
play_script(gles2 "" --gles2 --capture "${OUT_DIR}/gles2" --capture-frames "${CAPTURE_FRAMES}")
play_script(null "")
compare_traces()

file(STRINGS "${OUT_DIR}/null/trace.txt" _lines)
set(_bomb FALSE)
set(_death FALSE)
set(_pal FALSE)
set(_healed FALSE)
set(_bounced FALSE)
set(_scrolled FALSE)
foreach(_line IN LISTS _lines)
    # A nuclear bomb fell (the fifth count).
    if(_line MATCHES "balloons=[0-9]+,[0-9]+,[0-9]+,[0-9]+,[1-9][0-9]*,")
        set(_bomb TRUE)
    endif()
    # A balloon took the hero's life (the last count).
    if(_line MATCHES "balloons=[0-9]+,[0-9]+,[0-9]+,[0-9]+,[0-9]+,[0-9]+,[1-9][0-9]* ")
        set(_death TRUE)
    endif()
    # The wardrobe healed him (the sixth count).
    if(_line MATCHES "balloons=[0-9]+,[0-9]+,[0-9]+,[0-9]+,[0-9]+,[1-9][0-9]*,")
        set(_healed TRUE)
    endif()
    if(_line MATCHES "mines=[0-9]+,[0-9]+,[0-9]+,[1-9][0-9]*,")
        set(_bounced TRUE)
    endif()
    if(_line MATCHES "hit=[0-9]+,[^,]+,-[1-9][0-9][0-9]")
        set(_scrolled TRUE)
    endif()
    # The wizard's cage freed its pal (pal kind 4).
    if(_line MATCHES "pals=[^ ]*4")
        set(_pal TRUE)
    endif()
endforeach()
if(NOT _bomb)
    message(FATAL_ERROR "the nuclear balloon dropped no bomb")
endif()
if(NOT _death)
    message(FATAL_ERROR "no balloon took the hero's life")
endif()
if(NOT _healed)
    message(FATAL_ERROR "the wardrobe healed nobody")
endif()
if(NOT _pal)
    message(FATAL_ERROR "the cage freed no pal")
endif()
if(NOT _bounced)
    message(FATAL_ERROR "no balloon bounced the hero")
endif()
if(NOT _scrolled)
    message(FATAL_ERROR "the billboard did not scroll its text")
endif()
list(GET _lines -1 _last)
check_captures(_lines "${CAPTURE_FRAMES}" "balloons=[1-9][0-9]*," "balloon")
message("balloon run repeats: ${_last}")
