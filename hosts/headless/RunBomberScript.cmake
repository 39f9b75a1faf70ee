# Plays the bomber scenario of the real game twice with one time of day: once on GL ES 2 with captures,
# once on the null backend. Both traces must be the same line for line. The trace's
# bombers=BOMBERS,BOMBS,ROCKETS,MISSILES,MARKERS,BLASTS,PASSED,SHOT,DEATHS,ENERGY field must show, in
# this order: a pal bomb's blast with mines shot; a bomb taking one energy from the hero; a rocket
# taking another; a flak marker whose rockets fly and are gone with his energy untouched (he steered
# away); a second marker whose burst takes the rest; both bombers counted as passed; and the coin-magnet
# pal following him while the run's coins grow (it drew them in). The captured
# frames must show a bomber and be readable pictures of more than one colour.
# -DHEADLESS=<exe> -DOUT_DIR=<folder> -DSCRIPT=<script> -DFRAMES=<n> -DCAPTURE_FRAMES=<a,b>
# -DCHECK=<gravlin-check-png> [-DASSETS=<asset pack folder>]
include(${CMAKE_CURRENT_LIST_DIR}/ScriptRunChecks.cmake)
file(REMOVE_RECURSE "${OUT_DIR}")
play_script(gles2 "" --gles2 --capture "${OUT_DIR}/gles2" --capture-frames "${CAPTURE_FRAMES}")
play_script(null "")
compare_traces()

file(STRINGS "${OUT_DIR}/null/trace.txt" _lines)
# The steps, each looked for after the one before.
set(_step 0)
set(_energy -2)
set(_passed 0)
foreach(_line IN LISTS _lines)
    if(NOT _line MATCHES "mines=[0-9]+,[0-9]+,([0-9]+),[0-9]+,[0-9]+ .*bombers=([-0-9,]+) ")
        continue()
    endif()
    set(_shot ${CMAKE_MATCH_1})
    string(REPLACE "," ";" _field "${CMAKE_MATCH_2}")
    list(GET _field 0 _bombers)
    list(GET _field 1 _bombs)
    list(GET _field 2 _rockets)
    list(GET _field 4 _markers)
    list(GET _field 5 _blasts)
    list(GET _field 6 _passed)
    list(GET _field 9 _now)
    if(_step EQUAL 0 AND _blasts GREATER 0 AND _shot GREATER 0)
        set(_step 1) # the pal bomb's blast set off mines
    elseif(_step EQUAL 1 AND _bombs GREATER 0 AND _now EQUAL 2 AND _energy EQUAL 3)
        set(_step 2) # a bomb hit him
    elseif(_step EQUAL 2 AND _rockets GREATER 0 AND _now EQUAL 1 AND _energy EQUAL 2)
        set(_step 3) # a bomber's rocket hit him
    elseif(_step EQUAL 3 AND _markers EQUAL 0 AND _bombers EQUAL 0 AND _rockets EQUAL 3)
        set(_step 4) # the first marker's rockets are on their way
    elseif(_step EQUAL 4 AND _rockets EQUAL 0 AND _now EQUAL 1)
        set(_step 5) # they burst where he no longer was
    elseif(_step EQUAL 5 AND _now EQUAL 0 AND _energy EQUAL 1)
        set(_step 6) # the second marker's burst took his last energy
    endif()
    set(_energy ${_now})
endforeach()
if(NOT _step EQUAL 6)
    message(FATAL_ERROR "the bomber run stopped at step ${_step} of 6 (see the comment at the top)")
endif()
if(NOT _passed EQUAL 2)
    message(FATAL_ERROR "${_passed} bombers passed, not 2")
endif()
set(_magnet FALSE)
foreach(_line IN LISTS _lines)
    if(_line MATCHES "run=[0-9]+,[1-9][0-9]*,.* pals=1:")
        set(_magnet TRUE)
    endif()
endforeach()
if(NOT _magnet)
    message(FATAL_ERROR "no coin came in while the coin-magnet pal followed the hero")
endif()
list(GET _lines -1 _last)
check_captures(_lines "${CAPTURE_FRAMES}" "bombers=[1-9][0-9]*," "bomber")
message("bomber run repeats: ${_last}")
