# Plays the biplane scenario of the real game twice with one time of day: once on GL ES 2 with
# captures, once on the null backend. Both traces must be the same line for line; the captured
# frames, taken while biplanes fly at the falling hero, must be readable pictures that are not one
# flat colour, with the hero in the sky. Along the null trace, in order: the firing passes' streams
# stun and hurt him twice (hit=STUNS,ENERGY from 3), then a craft charmed in its pass dives and its
# pilot, thrown out, flies to him (air= counts a diving craft and a live pilot).
# -DHEADLESS=<exe> -DOUT_DIR=<folder> -DSCRIPT=<script> -DFRAMES=<n> -DCAPTURE_FRAMES=<a,b>
# -DCHECK=<gravlin-check-png> [-DASSETS=<asset pack folder>]
include(${CMAKE_CURRENT_LIST_DIR}/ScriptRunChecks.cmake)
file(REMOVE_RECURSE "${OUT_DIR}")
play_script(gles2 "rules state MainGame" --gles2 --capture "${OUT_DIR}/gles2" --capture-frames "${CAPTURE_FRAMES}")
play_script(null "rules state MainGame")
compare_traces()
file(STRINGS "${OUT_DIR}/null/trace.txt" _lines)
require_in_order(_lines "hit=1,2,;hit=2,1,;air=[0-9]+,[1-9][0-9]*,[0-9]+,[0-9]+,[1-9]" "biplane")
check_captures(_lines "${CAPTURE_FRAMES}" "hero=[-0-9.e]+,[-0-9.e]+( |$)" "hero")
message("biplane run repeats: ${OUT_DIR}")
