# Sources of engine/menu, one line per file.
target_sources(engine PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/MenuManager.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MenuGroup.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MenuItem.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MenuItem_draw.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MenuItem_input.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MenuTransform.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StandardDebugMenuPage.cpp
)
