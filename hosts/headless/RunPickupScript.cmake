# Plays the pickup scenario of the real game twice with one time of day: once on GL ES 2 with captures,
# once on the null backend. Both traces must be the same line for line, run counters included. By the
# end the coins and the bar must have paid into the run (COINS coins, one bar), one sheet of plans
# must be carried and a crate must have handed the hero the shield or the guns; the captured frames
# must show pickups and be readable pictures that are not one flat colour.
# -DHEADLESS=<exe> -DOUT_DIR=<folder> -DSCRIPT=<script> -DFRAMES=<n> -DCAPTURE_FRAMES=<a,b>
# -DCOINS=<n> -DCHECK=<gravlin-check-png> [-DASSETS=<asset pack folder>]
include(${CMAKE_CURRENT_LIST_DIR}/ScriptRunChecks.cmake)
file(REMOVE_RECURSE "${OUT_DIR}")
play_script(gles2 "" --gles2 --capture "${OUT_DIR}/gles2" --capture-frames "${CAPTURE_FRAMES}")
play_script(null "")
compare_traces()

file(STRINGS "${OUT_DIR}/null/trace.txt" _lines)
set(_powered FALSE)
foreach(_line IN LISTS _lines)
    if(_line MATCHES "run=[-0-9]+,[-0-9]+,[-0-9]+,[-0-9]+,[01],")
        set(_powered TRUE)
    endif()
endforeach()
if(NOT _powered)
    message(FATAL_ERROR "no crate handed the hero the shield or the guns")
endif()
list(GET _lines -1 _last)
if(NOT _last MATCHES "run=[0-9]+,${COINS},1,1,")
    message(FATAL_ERROR "the run did not end with ${COINS} coins, one bar and one sheet carried: ${_last}")
endif()
check_captures(_lines "${CAPTURE_FRAMES}" "run=[^ ]*,[1-9][0-9]* " "pickup")
message("pickup run repeats: ${_last}")
