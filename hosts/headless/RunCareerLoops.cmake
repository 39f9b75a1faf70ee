# The career on disk after scripted loops of runs of gravlin-headless on a documents folder.
#   MODE=continue: two loops of ten runs on one fresh folder; after the first the game data holds ten
#     games and the loop's totals, after the second (a new start on the same folder) twenty and twice
#     the totals.
#   MODE=repeat: one loop on each of two fresh folders with the same time of day and script; the two
#     game-data files (and their backups) are the same bytes.
# Inputs: HEADLESS, ASSETS, SCRIPT, OUT_DIR, MODE.
set(_args --frames 8000 --time-of-day 1000000000 --assets ${ASSETS} --audio none --script ${SCRIPT})

function(run_loop folder)
    execute_process(COMMAND ${HEADLESS} ${_args} --documents ${folder}
                    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "career loops: gravlin-headless failed (${result}):\n${out}\n${err}")
    endif()
endfunction()

# The whole number the file at PATH holds under KEY (a <Number> element), or a FATAL_ERROR.
function(number_of path key out_var)
    file(READ ${path} text)
    if(NOT text MATCHES "<Number key=\"${key}\" accessor=\"[123]\">([0-9]+)</Number>")
        message(FATAL_ERROR "career loops: ${path} holds no number ${key}:\n${text}")
    endif()
    set(${out_var} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

# The career after LOOPS loops of the script (ten runs, run k given 10 k coins): 10 games and 550
# coins collected and deposited a loop, the best run 100 coins.
function(expect_career folder loops)
    math(EXPR games "10 * ${loops}")
    math(EXPR coins "550 * ${loops}")
    set(expected m_totalGamesPlayed=${games} m_totalDollarsCollected=${coins} m_money=${coins}
                 m_totalDollarsSpent=0 m_mostDollarsCollected=100)
    foreach(pair ${expected})
        string(REPLACE "=" ";" pair ${pair})
        list(GET pair 0 key)
        list(GET pair 1 want)
        number_of(${folder}/GameData.xml ${key} got)
        if(NOT got EQUAL want)
            message(FATAL_ERROR "career loops: after ${loops} loop(s) ${key} is ${got}, not ${want}")
        endif()
    endforeach()
    message(STATUS "after ${loops} loop(s): ${games} games, ${coins} coins collected and deposited")
endfunction()

file(REMOVE_RECURSE ${OUT_DIR})
if(MODE STREQUAL "continue")
    file(MAKE_DIRECTORY ${OUT_DIR}/docs)
    run_loop(${OUT_DIR}/docs)
    expect_career(${OUT_DIR}/docs 1)
    run_loop(${OUT_DIR}/docs)
    expect_career(${OUT_DIR}/docs 2)
    message("career continues: 20 games")
elseif(MODE STREQUAL "repeat")
    file(MAKE_DIRECTORY ${OUT_DIR}/a ${OUT_DIR}/b)
    run_loop(${OUT_DIR}/a)
    run_loop(${OUT_DIR}/b)
    expect_career(${OUT_DIR}/a 1)
    foreach(name GameData.xml GameData.xml.bak)
        execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT_DIR}/a/${name} ${OUT_DIR}/b/${name}
                        RESULT_VARIABLE differ)
        if(NOT differ EQUAL 0)
            file(READ ${OUT_DIR}/a/${name} a)
            file(READ ${OUT_DIR}/b/${name} b)
            message(FATAL_ERROR "career loops: the two runs' ${name} differ:\n${a}\n----\n${b}")
        endif()
    endforeach()
    message("game data repeats: the same bytes")
else()
    message(FATAL_ERROR "career loops: MODE is continue or repeat, not '${MODE}'")
endif()
