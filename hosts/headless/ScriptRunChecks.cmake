# Shared steps of the scripted-run checks (included by RunHeroScript.cmake and RunPalScript.cmake):
# playing one script on a backend with a fixed time of day, comparing the two traces, and checking
# captured frames. They read HEADLESS, OUT_DIR, SCRIPT, FRAMES, CHECK and ASSETS from the caller.

# Plays the script once into OUT_DIR/<name>/trace.txt with the extra arguments given (a GL ES 2 run
# draws into a half-size surface); fails the check when the run exits non-zero or its output does not
# match EXPECT (empty: anything). The run is verbose, so that EXPECT can name the screens it passes
# through.
function(play_script name expect)
    set(_assets "")
    if(ASSETS)
        set(_assets --assets "${ASSETS}")
    endif()
    set(_dir "${OUT_DIR}/${name}")
    file(MAKE_DIRECTORY "${_dir}")
    # GL ES 2 here is a software rasteriser: half the width and height of the surface draws the same
    # picture for a quarter of the cost (the trace, the game's own record, does not change); a caller that
    # names its own divisor keeps it.
    set(_surface "")
    list(FIND ARGN "--gles2" _gles2)
    list(FIND ARGN "--surface-divisor" _divisor)
    if(_gles2 GREATER -1 AND _divisor EQUAL -1)
        set(_surface --surface-divisor 2)
    endif()
    execute_process(COMMAND "${HEADLESS}" ${ARGN} ${_surface} --frames ${FRAMES} --time-of-day 1000000000
                            --script "${SCRIPT}" ${_assets} --trace "${_dir}/trace.txt" --verbose
                            --fail-on "Unable to find texture" --fail-on "Missing File"
                    RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
    message("${name}: ${_out}${_err}")
    if(NOT _rc EQUAL 0)
        message(FATAL_ERROR "run ${name} exited with ${_rc}")
    endif()
    if(expect AND NOT "${_out}${_err}" MATCHES "${expect}")
        message(FATAL_ERROR "run ${name}: its output does not match ${expect}")
    endif()
endfunction()

# Fails the check when the traces of two runs differ (by default the runs gles2 and null), showing the
# start of the difference.
function(compare_traces)
    set(_a gles2)
    set(_b null)
    if(ARGC EQUAL 2)
        set(_a ${ARGV0})
        set(_b ${ARGV1})
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUT_DIR}/${_a}/trace.txt"
                            "${OUT_DIR}/${_b}/trace.txt" RESULT_VARIABLE _differ)
    if(NOT _differ EQUAL 0)
        execute_process(COMMAND diff "${OUT_DIR}/${_a}/trace.txt" "${OUT_DIR}/${_b}/trace.txt" OUTPUT_VARIABLE _diff)
        string(SUBSTRING "${_diff}" 0 600 _diff)
        message(FATAL_ERROR "the traces differ (same script, same time of day):\n${_diff}")
    endif()
endfunction()

# Each pattern of the list `patterns` must match a trace line of the list `lines`, in that order (a
# later pattern on a later or the same line); a pattern "N@PATTERN" must match trace line N itself
# (frame N, counted from 1) and be the next in order there.
function(require_in_order lines patterns what)
    list(LENGTH patterns _count)
    set(_next 0)
    foreach(_line IN LISTS ${lines})
        while(_next LESS _count)
            list(GET patterns ${_next} _pattern)
            if(_pattern MATCHES "^([0-9]+)@(.*)$")
                set(_at "${CMAKE_MATCH_1}")
                set(_pattern "${CMAKE_MATCH_2}")
                if(NOT _line MATCHES "^frame=${_at} ")
                    break()
                endif()
                if(NOT _line MATCHES "${_pattern}")
                    message(FATAL_ERROR "${what} run: trace line ${_at} does not match ${_pattern}: ${_line}")
                endif()
            elseif(NOT _line MATCHES "${_pattern}")
                break()
            endif()
            math(EXPR _next "${_next} + 1")
        endwhile()
    endforeach()
    if(_next LESS _count)
        list(GET patterns ${_next} _pattern)
        message(FATAL_ERROR "${what} run: no trace line after the earlier steps matches ${_pattern}")
    endif()
endfunction()

# For each frame of the comma list: its trace line (of the list `lines`) must match `pattern`, and
# its gles2 capture must pass the capture check (readable, not one flat colour).
function(check_captures lines frames pattern what)
    string(REPLACE "," ";" _frames "${frames}")
    foreach(_frame IN LISTS _frames)
        math(EXPR _index "${_frame} - 1")
        list(GET ${lines} ${_index} _line)
        if(NOT _line MATCHES "${pattern}")
            message(FATAL_ERROR "no ${what} in captured frame ${_frame}: ${_line}")
        endif()
        string(LENGTH "${_frame}" _length)
        math(EXPR _pad "6 - ${_length}")
        string(REPEAT "0" ${_pad} _zeros)
        set(_png "${OUT_DIR}/gles2/frame_${_zeros}${_frame}.png")
        execute_process(COMMAND "${CHECK}" "${_png}" RESULT_VARIABLE _check)
        if(NOT _check EQUAL 0)
            message(FATAL_ERROR "${_png} failed the capture check")
        endif()
    endforeach()
endfunction()

# The view pixel (origin top-left, y down) of a world position "X,Y" of a trace line: the game camera
# keeps the world's origin at the centre of the 720 x 1280 view, 0.2486 view pixels to a world unit,
# world y up. Whole pixels, into out_x and out_y.
function(view_position world out_x out_y)
    string(REPLACE "," ";" _xy "${world}")
    set(_view "")
    foreach(_v IN LISTS _xy)
        if(_v MATCHES "e-")
            set(_whole 0) # closer to 0 than a world unit
        elseif(_v MATCHES "^(-?[0-9]+)")
            set(_whole "${CMAKE_MATCH_1}")
        else()
            message(FATAL_ERROR "not a world position: ${world}")
        endif()
        list(APPEND _view "${_whole}")
    endforeach()
    list(GET _view 0 _x)
    list(GET _view 1 _y)
    math(EXPR _vx "360 + (${_x} * 2486) / 10000")
    math(EXPR _vy "640 - (${_y} * 2486) / 10000")
    set(${out_x} ${_vx} PARENT_SCOPE)
    set(${out_y} ${_vy} PARENT_SCOPE)
endfunction()

# Fails the check unless the hero of the trace line stands inside the view with `margin` view pixels
# to spare on every side (what a player sees of him, not a figure cut by the view's edge), and each pal
# that follows him (not one that parachutes away) has its centre inside the view.
function(check_in_view line margin)
    set(_things "")
    if(line MATCHES "hero=(-?[0-9][^ ]*)( |$)")
        list(APPEND _things "hero:${CMAKE_MATCH_1}")
    endif()
    if(line MATCHES "pals=([0-8][^ ]*) ")
        string(REPLACE ";" "|" _pals "${CMAKE_MATCH_1}")
        string(REPLACE "|" ";" _pals "${_pals}")
        foreach(_pal IN LISTS _pals)
            if(NOT _pal MATCHES "/chute" AND _pal MATCHES "^([0-8]):([^/]+)")
                list(APPEND _things "pal of kind ${CMAKE_MATCH_1}:${CMAKE_MATCH_2}")
            endif()
        endforeach()
    endif()
    foreach(_thing IN LISTS _things)
        string(REGEX REPLACE ":.*" "" _what "${_thing}")
        string(REGEX REPLACE "^[^:]*:" "" _world "${_thing}")
        set(_margin ${margin})
        if(NOT _what STREQUAL "hero")
            set(_margin 0)
        endif()
        math(EXPR _right "720 - ${_margin}")
        math(EXPR _bottom "1280 - ${_margin}")
        view_position("${_world}" _vx _vy)
        if(_vx LESS _margin OR _vx GREATER _right OR _vy LESS _margin OR _vy GREATER _bottom)
            string(REGEX MATCH "^frame=[0-9]+" _frame "${line}")
            message(FATAL_ERROR "the ${_what} is not inside the view at ${_frame}: world ${_world}, view ${_vx},${_vy}")
        endif()
    endforeach()
endfunction()

# Fails the check unless the hero of the trace line stands in the middle band of the view's height
# (within 100 view pixels of its centre): where he falls while the device is held at the rest pose
# the start tap calibrated.
function(check_at_rest line)
    if(NOT line MATCHES "hero=(-?[0-9][^ ]*)( |$)")
        message(FATAL_ERROR "no hero at rest: ${line}")
    endif()
    view_position("${CMAKE_MATCH_1}" _vx _vy)
    if(_vy LESS 540 OR _vy GREATER 740)
        string(REGEX MATCH "^frame=[0-9]+" _frame "${line}")
        message(FATAL_ERROR "the hero held at rest is not in the middle of the view at ${_frame}: view y ${_vy}")
    endif()
endfunction()
