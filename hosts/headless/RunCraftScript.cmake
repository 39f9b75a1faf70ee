# Plays a boss-craft scenario of the real game twice with one time of day: once on GL ES 2 with
# captures, once on the null backend. Both traces must be the same line for line; each pattern of
# REQUIRE must match a trace line, in that order (a later pattern on a later or the same line); the
# captured frames must show the craft (their trace lines match CAPTURED) and be readable pictures of
# more than one colour.
# -DHEADLESS=<exe> -DOUT_DIR=<folder> -DSCRIPT=<script> -DFRAMES=<n> -DCAPTURE_FRAMES=<a,b>
# -DREQUIRE=<pattern;pattern...> -DCAPTURED=<pattern> -DWHAT=<name> -DCHECK=<gravlin-check-png>
# [-DASSETS=<asset pack folder>]
include(${CMAKE_CURRENT_LIST_DIR}/ScriptRunChecks.cmake)
file(REMOVE_RECURSE "${OUT_DIR}")
play_script(gles2 "rules state MainGame" --gles2 --capture "${OUT_DIR}/gles2" --capture-frames "${CAPTURE_FRAMES}")
play_script(null "rules state MainGame")
compare_traces()
file(STRINGS "${OUT_DIR}/null/trace.txt" _lines)
require_in_order(_lines "${REQUIRE}" "${WHAT}")
check_captures(_lines "${CAPTURE_FRAMES}" "${CAPTURED}" "${WHAT}")
message("${WHAT} run repeats: ${OUT_DIR}")
