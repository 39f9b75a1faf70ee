# Plays the catalogue script twice with one time of day, each run from a documents folder whose options
# switch training off; both traces must be the same line for line. From the trace: in the frame after
# each "phase NAME" line the phase manager loaded that phase; in the frame after each "entry NAME"
# line that entry is running; the hero lives from the first phase or entry line to the end; and each
# REQUIRE item "NAME@REGEX" matches a trace line between the line of NAME and the next later phase or
# entry line (the end of the run for the last ones): what that phase or entry brought.
# Without GLES2 both runs are on the null backend; with GLES2=ON the first one draws on GL ES 2 into a
# surface of a quarter of the view's width and height, capturing the frame of each CAPTURED item
# "FRAME@REGEX": the frame's trace line must match REGEX (what it shows is there) and its PNG must pass
# the capture check.
# -DHEADLESS=<exe> -DOUT_DIR=<folder> -DSCRIPT=<script> -DFRAMES=<n> "-DREQUIRE=<NAME@REGEX;...>"
# -DWHAT=<name for the closing line> [-DGLES2=ON "-DCAPTURED=<FRAME@REGEX;...>"
# -DCHECK=<gravlin-check-png>] [-DASSETS=<asset pack folder>]
include(${CMAKE_CURRENT_LIST_DIR}/ScriptRunChecks.cmake)
file(REMOVE_RECURSE "${OUT_DIR}")
foreach(_name IN ITEMS gles2 null)
    file(WRITE "${OUT_DIR}/${_name}-documents/Options.xml"
         "<?xml version=\"1.0\"?>\n<Options><TrainingEnabled>0</TrainingEnabled></Options>\n")
endforeach()
set(_captures "")
foreach(_item IN LISTS CAPTURED)
    string(REGEX MATCH "^[0-9]+" _frame "${_item}")
    list(APPEND _captures "${_frame}")
endforeach()
string(REPLACE ";" "," _capture_list "${_captures}")
# The first run keeps the name "gles2" that compare_traces and check_captures read, on either backend.
if(GLES2)
    play_script(gles2 "" --gles2 --surface-divisor 4 --capture "${OUT_DIR}/gles2" --capture-frames
                "${_capture_list}" --documents "${OUT_DIR}/gles2-documents")
else()
    play_script(gles2 "" --documents "${OUT_DIR}/gles2-documents")
endif()
play_script(null "" --documents "${OUT_DIR}/null-documents")
compare_traces()

file(STRINGS "${OUT_DIR}/null/trace.txt" _lines)
list(LENGTH _lines _count)
if(NOT _count EQUAL FRAMES)
    message(FATAL_ERROR "the trace has ${_count} lines, not ${FRAMES}")
endif()

# The script's phase and entry lines, in frame order: their frames, kinds and names.
file(STRINGS "${SCRIPT}" _script REGEX "^[0-9]+ (phase|entry) ")
set(_frames "")
set(_kinds "")
set(_names "")
foreach(_row IN LISTS _script)
    string(REGEX MATCH "^([0-9]+) (phase|entry) ([^ ]+)$" _ "${_row}")
    list(APPEND _frames "${CMAKE_MATCH_1}")
    list(APPEND _kinds "${CMAKE_MATCH_2}")
    list(APPEND _names "${CMAKE_MATCH_3}")
endforeach()
list(LENGTH _frames _rows)
if(_rows EQUAL 0)
    message(FATAL_ERROR "${SCRIPT} has no phase or entry line")
endif()
foreach(_item IN LISTS REQUIRE)
    string(REGEX REPLACE "@.*" "" _name "${_item}")
    list(FIND _names "${_name}" _known)
    if(_known EQUAL -1)
        message(FATAL_ERROR "no phase or entry line names ${_name}")
    endif()
endforeach()

# A line is fed before its frame is stepped: trace line N (frame N, from 1) is the frame after line N.
foreach(_frame _kind _name IN ZIP_LISTS _frames _kinds _names)
    list(GET _lines ${_frame} _line)
    if(_kind STREQUAL "phase" AND NOT _name STREQUAL "-" AND NOT _line MATCHES " phases=[^ ]*load=${_name}[; ]")
        message(FATAL_ERROR "the phase manager did not load ${_name} after frame ${_frame}: ${_line}")
    endif()
    if(_kind STREQUAL "entry" AND NOT _line MATCHES " cat=[^ ]*,[1-9][0-9]*( |$)")
        message(FATAL_ERROR "the entry ${_name} is not running after frame ${_frame}: ${_line}")
    endif()
endforeach()

# One pass over the trace (a long list is read in order, never indexed line by line): the hero lives,
# and each REQUIRE item finds its line in the window of its phase or entry line.
set(_pending "${REQUIRE}")
set(_active "")
set(_row 0)
set(_index 0)
list(GET _frames 0 _first)
foreach(_line IN LISTS _lines)
    # The rows whose window holds this line: those of the latest frame at or before it.
    set(_moved FALSE)
    while(_row LESS _rows)
        list(GET _frames ${_row} _frame)
        if(_frame GREATER _index)
            break()
        endif()
        if(NOT _moved)
            set(_active "")
            set(_moved TRUE)
        endif()
        list(GET _names ${_row} _name)
        list(APPEND _active "${_name}")
        math(EXPR _row "${_row} + 1")
    endwhile()
    if(NOT _index LESS _first AND NOT _line MATCHES " hero=-?[0-9]")
        message(FATAL_ERROR "no hero in the frame after ${_index}: ${_line}")
    endif()
    set(_found "")
    foreach(_item IN LISTS _pending)
        string(REGEX REPLACE "@.*" "" _name "${_item}")
        list(FIND _active "${_name}" _in)
        if(_in GREATER -1)
            string(REGEX REPLACE "^[^@]*@" "" _regex "${_item}")
            if(_line MATCHES "${_regex}")
                list(APPEND _found "${_item}")
            endif()
        endif()
    endforeach()
    if(_found)
        list(REMOVE_ITEM _pending ${_found})
    endif()
    math(EXPR _index "${_index} + 1")
endforeach()
foreach(_item IN LISTS _pending)
    message(FATAL_ERROR "no trace line in the window of its phase or entry line matches ${_item}")
endforeach()

foreach(_item IN LISTS CAPTURED)
    string(REGEX MATCH "^([0-9]+)@(.*)$" _ "${_item}")
    check_captures(_lines "${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}" "catalogue content matching ${CMAKE_MATCH_2}")
endforeach()
message("${WHAT} repeats: ${_rows} phase and entry lines")
