# The run's screen from the start, by hosts/headless/testdata/run_screen.script. A first run (fresh
# documents: a training run) on the null backend must show the training hints, as the log's hint lines
# name them: the steering hint and its device picture at once, then the unpause hint, also across a
# pause in the lesson. A run with training switched off in Options.xml, on GL ES 2, must show none of
# them, and its captured frames (the four counters over the fall) must be readable pictures that are
# not one flat colour.
# -DHEADLESS=<exe> -DOUT_DIR=<folder> -DSCRIPT=<script> -DFRAMES=<n> -DGL_FRAMES=<n>
# -DCAPTURE_FRAMES=<a,b,...> -DCHECK=<gravlin-check-png> [-DASSETS=<asset pack folder>]
include(${CMAKE_CURRENT_LIST_DIR}/ScriptRunChecks.cmake)
file(REMOVE_RECURSE "${OUT_DIR}")
file(MAKE_DIRECTORY "${OUT_DIR}/training/docs")
file(WRITE "${OUT_DIR}/gles2/docs/Options.xml"
     "<?xml version=\"1.0\"?>\n<Options><TrainingEnabled>0</TrainingEnabled></Options>\n")

set(_hint "HINTS: shown \"")
set(_training "${_hint}Tilt to steer\"[^\n]*\n${_hint}#FFFFFF{INSTRUCTIONS.FREEFALL.IPAD}\"[^\n]*\n${_hint}Pause and unpause to\"")
play_script(training "rules state MainGame.*${_training}" --documents "${OUT_DIR}/training/docs")

set(_saved_frames ${FRAMES})
set(FRAMES ${GL_FRAMES})
execute_process(COMMAND "${HEADLESS}" --gles2 --surface-divisor 2 --frames ${FRAMES} --time-of-day 1000000000
                        --script "${SCRIPT}" --assets "${ASSETS}" --trace "${OUT_DIR}/gles2/trace.txt" --verbose
                        --documents "${OUT_DIR}/gles2/docs" --capture "${OUT_DIR}/gles2"
                        --capture-frames "${CAPTURE_FRAMES}" --fail-on "Unable to find texture"
                        --fail-on "Missing File"
                RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
set(FRAMES ${_saved_frames})
if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "the ordinary run exited with ${_rc}:\n${_out}${_err}")
endif()
if(NOT "${_out}${_err}" MATCHES "rules state MainGame")
    message(FATAL_ERROR "the ordinary run did not start:\n${_out}${_err}")
endif()
if("${_out}${_err}" MATCHES "${_hint}(Tilt to steer|Pause and unpause to)")
    message(FATAL_ERROR "the ordinary run showed a training hint:\n${_out}${_err}")
endif()
file(STRINGS "${OUT_DIR}/gles2/trace.txt" _lines)
check_captures(_lines "${CAPTURE_FRAMES}" "hero=-?[0-9]" "hero")
message("run screen shows its hints and counters: training hints, an ordinary run's counters")
