# Boots gravlin-headless on a copy of the asset pack whose logo jingle (9 s) outlasts the loading screen
# (6 s), and prints the loading frames: the hand-off waits until more than 75% of the jingle has played.
# -DHEADLESS=<exe> -DASSETGEN=<exe> -DASSETS=<asset pack folder> -DOUT_DIR=<scratch folder>
file(REMOVE_RECURSE "${OUT_DIR}")
file(COPY "${ASSETS}/" DESTINATION "${OUT_DIR}/pack")
file(WRITE "${OUT_DIR}/jingle.txt"
     "sound path=\"Gravlin/Audio/Music/Quog Marosk.wav\" seconds=9 frequency=540 level=-12\n")
execute_process(COMMAND "${ASSETGEN}" "${OUT_DIR}/jingle.txt" "${OUT_DIR}/jingle" RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "assetgen could not make the long jingle")
endif()
file(COPY "${OUT_DIR}/jingle/Gravlin/Audio/Music/Quog Marosk.wav" DESTINATION "${OUT_DIR}/pack/Gravlin/Audio/Music")
execute_process(COMMAND "${HEADLESS}" --frames 480 --time-of-day 1000000000 --assets "${OUT_DIR}/pack"
                RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
file(REMOVE_RECURSE "${OUT_DIR}")
if(NOT _rc EQUAL 0)
    message("${_out}${_err}")
    message(FATAL_ERROR "gravlin-headless exited with ${_rc} on a long jingle")
endif()
string(REGEX MATCH "loading_frames=[0-9]+" _frames "${_out}")
message("long jingle: ${_frames}")
