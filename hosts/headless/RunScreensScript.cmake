# Plays the run's-screen script twice with one time of day, on GL ES 2 with captures and on the null
# backend, each on a fresh documents folder. Both traces must be the same line for line; the run must
# pass through the pause, the coffin question declined, the game over, a second run left by retry
# through the restarting state and back to the front end; the switch pressed in the pause menu must
# have shown its feedback (the log's feedback line) and rewritten Options.xml; the captured frames
# (the heads-up counters, the pause menu, the coffin question) must be readable pictures that are not
# one flat colour.
# -DHEADLESS=<exe> -DOUT_DIR=<folder> -DSCRIPT=<script> -DFRAMES=<n> -DCAPTURE_FRAMES=<a,b,...>
# -DCHECK=<gravlin-check-png> [-DASSETS=<asset pack folder>]
include(${CMAKE_CURRENT_LIST_DIR}/ScriptRunChecks.cmake)
file(REMOVE_RECURSE "${OUT_DIR}")
set(_road "rules state MainGame.*MENUS: feedback \"Lefty mode on\".*coffin question answered \\(decline.*rules state GameOver.*rules state Frontend.*rules state MainGame.*rules state GameRestarting.*rules state Frontend")
foreach(_name gles2 null)
    file(MAKE_DIRECTORY "${OUT_DIR}/${_name}/docs")
endforeach()
play_script(gles2 "${_road}" --gles2 --capture "${OUT_DIR}/gles2" --capture-frames "${CAPTURE_FRAMES}"
            --documents "${OUT_DIR}/gles2/docs")
play_script(null "${_road}" --documents "${OUT_DIR}/null/docs")
compare_traces()

foreach(_name gles2 null)
    file(READ "${OUT_DIR}/${_name}/docs/Options.xml" _options)
    if(NOT _options MATCHES "<SouthPaw>1</SouthPaw>")
        message(FATAL_ERROR "${_name}: the south-paw switch did not rewrite Options.xml:\n${_options}")
    endif()
endforeach()

file(STRINGS "${OUT_DIR}/null/trace.txt" _lines)
check_captures(_lines "${CAPTURE_FRAMES}" "." "frame")
message("screens run repeats: paused, switched, resumed, coffin declined, left by retry")
