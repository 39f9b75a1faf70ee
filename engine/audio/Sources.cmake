# Sources of engine/audio, one line per file.
target_sources(engine PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/MasterMixer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Core.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AudioDevice.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Listener.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Source.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Sounds.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SoundBuffer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SoundBase.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WaveBuffers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VoiceState.cpp
)
