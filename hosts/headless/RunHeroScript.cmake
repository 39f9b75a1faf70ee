# Plays the hero's scripted run of the real game twice with one time of day: once on GL ES 2 with
# captures, once on the null backend. Both traces must be the same line for line, hero positions
# included; the captured frames must be readable pictures that are not one flat colour, taken while
# the hero is in the sky; the hero must move between the jump and the blow that ends the run, stand
# inside the view the whole time from the frame IN_VIEW_FROM to IN_VIEW_TO, fall in the middle of its
# height in the frames AT_REST (the device held at the rest pose the start tap took), and be gone
# after the blow.
# -DHEADLESS=<exe> -DOUT_DIR=<folder> -DSCRIPT=<script> -DFRAMES=<n> -DCAPTURE_FRAMES=<a,b>
# -DIN_VIEW_FROM=<frame> -DIN_VIEW_TO=<frame> -DAT_REST=<frame,...> -DCHECK=<gravlin-check-png>
# [-DASSETS=<asset pack folder>]
include(${CMAKE_CURRENT_LIST_DIR}/ScriptRunChecks.cmake)
file(REMOVE_RECURSE "${OUT_DIR}")
play_script(gles2 "rules state MainGame.*rules state GameOver" --gles2 --capture "${OUT_DIR}/gles2"
            --capture-frames "${CAPTURE_FRAMES}")
play_script(null "rules state MainGame.*rules state GameOver")
compare_traces()

file(STRINGS "${OUT_DIR}/null/trace.txt" _lines)
set(_positions "")
foreach(_line IN LISTS _lines)
    if(_line MATCHES "hero=(-?[0-9][^ ]*)( |$)")
        list(APPEND _positions "${CMAKE_MATCH_1}")
    endif()
endforeach()
list(REMOVE_DUPLICATES _positions)
list(LENGTH _positions _distinct)
if(_distinct LESS 100)
    message(FATAL_ERROR "the hero took only ${_distinct} distinct positions")
endif()
list(GET _lines -1 _last)
if(NOT _last MATCHES "hero=-( |$)")
    message(FATAL_ERROR "the hero is still there at the end: ${_last}")
endif()

# A hero is about 100 view pixels tall: 50 to spare keeps him whole, head included.
foreach(_frame RANGE ${IN_VIEW_FROM} ${IN_VIEW_TO})
    math(EXPR _index "${_frame} - 1")
    list(GET _lines ${_index} _line)
    if(NOT _line MATCHES "hero=-?[0-9]")
        message(FATAL_ERROR "no hero at frame ${_frame}: ${_line}")
    endif()
    check_in_view("${_line}" 50)
endforeach()
string(REPLACE "," ";" _rest "${AT_REST}")
foreach(_frame IN LISTS _rest)
    math(EXPR _index "${_frame} - 1")
    list(GET _lines ${_index} _line)
    check_at_rest("${_line}")
endforeach()

check_captures(_lines "${CAPTURE_FRAMES}" "hero=-?[0-9]" "hero")
message("hero run repeats: ${_distinct} hero positions, the same trace on both backends")
