# Sources of engine/core, one line per file.
target_sources(engine PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/DebugPrintf.cpp
)
