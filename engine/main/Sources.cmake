# Sources of engine/main, one line per file.
target_sources(engine PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/RulesManager.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Game_input.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Game.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Game_loading.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Game_tick.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LoadingScreen.cpp
)
