# Sources of the stage library, one line per file.
target_sources(stage PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Log.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FileUtils.cpp
)
