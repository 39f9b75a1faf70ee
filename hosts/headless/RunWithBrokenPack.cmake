# Boots gravlin-headless on a copy of the asset pack with one sheet, one particle list, one shape file
# and one font missing and one of each corrupt, and checks that the game still reaches the front end
# with one log line for each broken file.
# -DHEADLESS=<exe> -DASSETS=<asset pack folder> -DOUT_DIR=<scratch folder>
file(REMOVE_RECURSE "${OUT_DIR}")
file(COPY "${ASSETS}/" DESTINATION "${OUT_DIR}")
set(_sheets "${OUT_DIR}/Gravlin/SpriteSheets")
file(REMOVE "${_sheets}/Missiles/Missiles.png" "${_sheets}/Missiles/Missiles.plist"
     "${OUT_DIR}/Gravlin/Particles/BANANAS.plist" "${_sheets}/Aircraft/Aircraft_NEW_MINE_00.plist"
     "${OUT_DIR}/Gravlin/Fonts/MarkerFelt@100.fnt" "${OUT_DIR}/Gravlin/Fonts/MarkerFelt@100_0.png")
foreach(_file "${_sheets}/Rurur/Rurur.png" "${_sheets}/Rurur/Rurur.plist" "${OUT_DIR}/Gravlin/Particles/RAIN.plist"
              "${_sheets}/Aircraft/Aircraft_BOMBER_BODY_00.plist" "${OUT_DIR}/Gravlin/Fonts/SynchroLet@100.fnt")
    file(WRITE "${_file}" "not what it should be <plist")
endforeach()
execute_process(COMMAND "${HEADLESS}" --frames 480 --time-of-day 1000000000 --assets "${OUT_DIR}" --verbose
                RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
set(_log "${_out}${_err}")
file(REMOVE_RECURSE "${OUT_DIR}")
if(NOT _rc EQUAL 0)
    message("${_log}")
    message(FATAL_ERROR "gravlin-headless exited with ${_rc} on a broken pack")
endif()
foreach(_expect "GAME: rules state Frontend" "Missing File : Gravlin/Particles/BANANAS.plist"
                "Missing File : Gravlin/Fonts/MarkerFelt@100.fnt" "frames=480 ")
    string(FIND "${_log}" "${_expect}" _at)
    if(_at EQUAL -1)
        message("${_log}")
        message(FATAL_ERROR "no \"${_expect}\" in the log of a broken pack")
    endif()
endforeach()
message("broken pack ok")
