# Plays the pal scenario of the real game twice with one time of day: once on GL ES 2 with captures,
# once on the null backend. Both traces must be the same line for line, pal positions included. Every
# kind must be freed, follow and parachute away, except the kinds given (HOLD_ON), which must never
# parachute (the biker holds on to the boss and leaves with it); the kinds given (USED) must show a
# used ability's cool-down, every pal must be gone and the hero still there at the end, and the
# captured frames must show pals and be readable pictures that are not one flat colour. From the
# frame IN_VIEW_FROM to IN_VIEW_TO the hero must stand whole inside the view and every pal that
# follows him have its centre in it; in the frames AT_REST (the device held at the rest pose the start
# tap took) he must fall in the middle of the view's height.
# -DHEADLESS=<exe> -DOUT_DIR=<folder> -DSCRIPT=<script> -DFRAMES=<n> -DCAPTURE_FRAMES=<a,b>
# -DIN_VIEW_FROM=<frame> -DIN_VIEW_TO=<frame> -DAT_REST=<frame,...> -DUSED=<k,k,...> [-DHOLD_ON=<k,k,...>]
# -DCHECK=<gravlin-check-png> [-DASSETS=<asset pack folder>]
cmake_policy(SET CMP0057 NEW) # if(IN_LIST)
include(${CMAKE_CURRENT_LIST_DIR}/ScriptRunChecks.cmake)
file(REMOVE_RECURSE "${OUT_DIR}")
play_script(gles2 "" --gles2 --capture "${OUT_DIR}/gles2" --capture-frames "${CAPTURE_FRAMES}")
play_script(null "")
compare_traces()

file(STRINGS "${OUT_DIR}/null/trace.txt" _lines)
set(_entries "")
foreach(_line IN LISTS _lines)
    if(_line MATCHES "pals=([^ ]+) ")
        string(REPLACE ";" "|" _pals "${CMAKE_MATCH_1}")
        list(APPEND _entries "${_pals}")
    endif()
endforeach()
string(JOIN "|" _all ${_entries})
string(REPLACE "," ";" _hold_on "${HOLD_ON}")
foreach(_kind RANGE 8)
    if(NOT _all MATCHES "(^|\\|)${_kind}:[^|/]+(\\||$)")
        message(FATAL_ERROR "no pal of kind ${_kind} followed the hero")
    endif()
    if(_kind IN_LIST _hold_on)
        if(_all MATCHES "(^|\\|)${_kind}:[^|]*/chute")
            message(FATAL_ERROR "the pal of kind ${_kind} parachuted away instead of holding on")
        endif()
    elseif(NOT _all MATCHES "(^|\\|)${_kind}:[^|]*/chute")
        message(FATAL_ERROR "the pal of kind ${_kind} never parachuted away")
    endif()
endforeach()
string(REPLACE "," ";" _used "${USED}")
foreach(_kind IN LISTS _used)
    if(NOT _all MATCHES "(^|\\|)${_kind}:[^|]*/cooling")
        message(FATAL_ERROR "the pal of kind ${_kind} never used its ability")
    endif()
endforeach()
list(GET _lines -1 _last)
if(NOT _last MATCHES "pals=- hero=-?[0-9]")
    message(FATAL_ERROR "the pals are not all gone, or the hero is gone, at the end: ${_last}")
endif()

foreach(_frame RANGE ${IN_VIEW_FROM} ${IN_VIEW_TO})
    math(EXPR _index "${_frame} - 1")
    list(GET _lines ${_index} _line)
    check_in_view("${_line}" 50)
endforeach()
string(REPLACE "," ";" _rest "${AT_REST}")
foreach(_frame IN LISTS _rest)
    math(EXPR _index "${_frame} - 1")
    list(GET _lines ${_index} _line)
    check_at_rest("${_line}")
endforeach()

check_captures(_lines "${CAPTURE_FRAMES}" "pals=[0-8]:" "pal")
list(LENGTH _entries _count)
message("pal run repeats: ${_count} frames with pals, the same trace on both backends")
