# Sources of engine/input, one line per file.
target_sources(engine PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ControllerEventDispatcher.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FuzzyButton.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Gesture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Joystick.cpp
    ${CMAKE_CURRENT_LIST_DIR}/JoystickVirtual.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Keyboard.cpp
)
