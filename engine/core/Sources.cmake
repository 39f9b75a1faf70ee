# Sources of engine/core, one line per file.
target_sources(engine PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/DebugPrintf.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GameBase.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NotadPointer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Variant.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Maths.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Spring.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Spline.cpp
    ${CMAKE_CURRENT_LIST_DIR}/XMLBinding.cpp
    ${CMAKE_CURRENT_LIST_DIR}/XMLBindingScalar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FileUtils.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TokenFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StringUtils.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TimerUtils.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UIDGenerator.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AlphaFader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Translator.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Map.cpp
)
