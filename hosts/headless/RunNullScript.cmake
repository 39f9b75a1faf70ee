# Plays a scenario of the real game twice on the null backend with one time of day. Both traces must
# be the same line for line, and each pattern of REQUIRE must match a trace line, in that order (a
# later pattern on a later or the same line); a pattern "N@PATTERN" must match trace line N itself
# (frame N, counted from 1) and be the next in order there. LAST, when given, must match the last line. With
# SHOT_BOMB, the first nuclear bomb must end on the hero's bullets: in the frame the trace's live bombs
# (the fifth count of balloons=) fall from 1 to 0, the run's points (run=) rise by at least a shot's
# credit of 5 while the hero keeps his energy (hit=).
# -DHEADLESS=<exe> -DOUT_DIR=<folder> -DSCRIPT=<script> -DFRAMES=<n> -DREQUIRE=<pattern;pattern...>
# -DWHAT=<name> [-DLAST=<pattern>] [-DSHOT_BOMB=ON] [-DASSETS=<asset pack folder>]
include(${CMAKE_CURRENT_LIST_DIR}/ScriptRunChecks.cmake)
file(REMOVE_RECURSE "${OUT_DIR}")
play_script(first "rules state MainGame")
play_script(second "rules state MainGame")
compare_traces(first second)
file(STRINGS "${OUT_DIR}/first/trace.txt" _lines)
require_in_order(_lines "${REQUIRE}" "${WHAT}")
list(GET _lines -1 _last)
if(LAST AND NOT _last MATCHES "${LAST}")
    message(FATAL_ERROR "${WHAT} run: the last line does not match ${LAST}: ${_last}")
endif()
if(SHOT_BOMB)
    set(_bombs "")
    set(_points "")
    set(_energy "")
    set(_shot FALSE)
    foreach(_line IN LISTS _lines)
        if(NOT _line MATCHES "run=(-?[0-9]+),.* balloons=[0-9]+,[0-9]+,[0-9]+,[0-9]+,([0-9]+),.* hit=[0-9]+,([^,]+),")
            continue()
        endif()
        set(_now_points ${CMAKE_MATCH_1})
        set(_now_bombs ${CMAKE_MATCH_2})
        set(_now_energy ${CMAKE_MATCH_3})
        if(_bombs STREQUAL "1" AND _now_bombs STREQUAL "0")
            math(EXPR _gain "${_now_points} - ${_points}")
            if(_gain LESS 5 OR NOT _now_energy STREQUAL _energy)
                message(FATAL_ERROR "${WHAT} run: the bomb did not end on a bullet: ${_line}")
            endif()
            set(_shot TRUE)
            break()
        endif()
        set(_bombs ${_now_bombs})
        set(_points ${_now_points})
        set(_energy ${_now_energy})
    endforeach()
    if(NOT _shot)
        message(FATAL_ERROR "${WHAT} run: no falling nuclear bomb went off")
    endif()
endif()
message("${WHAT} run repeats: ${OUT_DIR}")
