# Plays the phase run of the real game twice with one time of day, once on GL ES 2 with captures and
# once on the null backend, each from a documents folder whose options switch training off. Both
# traces must be the same line for line. The trace must load "Start" again and again and show the
# picker's introductions in order with their weathers; each captured frame (one in each of the six
# phases, while its introduced weather holds) must show that phase's weather in the trace's sky
# field, be a readable picture and differ from the one before it.
# -DHEADLESS=<exe> -DOUT_DIR=<folder> -DSCRIPT=<script> -DFRAMES=<n> -DCAPTURE_FRAMES=<a,b,...>
# -DCHECK=<gravlin-check-png> [-DASSETS=<asset pack folder>]
include(${CMAKE_CURRENT_LIST_DIR}/ScriptRunChecks.cmake)
file(REMOVE_RECURSE "${OUT_DIR}")
foreach(_name IN ITEMS gles2 null)
    file(WRITE "${OUT_DIR}/${_name}-documents/Options.xml"
         "<?xml version=\"1.0\"?>\n<Options><TrainingEnabled>0</TrainingEnabled></Options>\n")
endforeach()
play_script(gles2 "" --gles2 --capture "${OUT_DIR}/gles2" --capture-frames "${CAPTURE_FRAMES}"
            --documents "${OUT_DIR}/gles2-documents")
play_script(null "" --documents "${OUT_DIR}/null-documents")
compare_traces()

file(STRINGS "${OUT_DIR}/null/trace.txt" _lines)
set(_intros "")
set(_loads 0)
foreach(_line IN LISTS _lines)
    if(_line MATCHES "phases=[^ ]*intro=([A-Z_]+/[0-9]+)")
        list(APPEND _intros "${CMAKE_MATCH_1}")
    endif()
    if(_line MATCHES "phases=[^ ]*load=Start")
        math(EXPR _loads "${_loads} + 1")
    endif()
endforeach()
# Snow, Mustard Gas, Sunset, Night, Day, Nuclear Waste.
set(_expected "ZEP_BOUNCE/6;MINES/7;FOKKER/3;BOMBER/5;MISSILES/2;ZEP_NUCLEAR/9")
if(NOT _intros STREQUAL _expected)
    message(FATAL_ERROR "the picker's introductions were ${_intros}, not ${_expected}")
endif()
if(_loads LESS 7)
    message(FATAL_ERROR "\"Start\" was loaded ${_loads} times, not again and again")
endif()
check_captures(_lines "${CAPTURE_FRAMES}" "hero=-?[0-9]" "hero")
# The sky of each captured frame is the weather its phase introduced.
string(REPLACE "," ";" _frames "${CAPTURE_FRAMES}")
set(_weathers 6 7 3 5 2 9)
foreach(_frame _weather IN ZIP_LISTS _frames _weathers)
    math(EXPR _index "${_frame} - 1")
    list(GET _lines ${_index} _line)
    if(NOT _line MATCHES " sky=${_weather} ")
        message(FATAL_ERROR "captured frame ${_frame} does not show weather ${_weather}: ${_line}")
    endif()
endforeach()
set(_previous "")
foreach(_frame IN LISTS _frames)
    string(LENGTH "${_frame}" _length)
    math(EXPR _pad "6 - ${_length}")
    string(REPEAT "0" ${_pad} _zeros)
    set(_png "${OUT_DIR}/gles2/frame_${_zeros}${_frame}.png")
    if(_previous)
        execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${_previous}" "${_png}" RESULT_VARIABLE _differ)
        if(_differ EQUAL 0)
            message(FATAL_ERROR "the sky did not change between ${_previous} and ${_png}")
        endif()
    endif()
    set(_previous "${_png}")
endforeach()
message("phase run repeats: ${_intros}, Start loaded ${_loads} times")
