# Sources of engine/audio, one line per file.
target_sources(engine PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/MasterMixer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Core.cpp
)
