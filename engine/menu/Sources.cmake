# Sources of engine/menu, one line per file.
target_sources(engine PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/MenuManager.cpp
)
