# Sources of engine/services, one line per file.
target_sources(engine PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/GameCenter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WebUtils.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Analytics.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Social.cpp
)
