# Sources of the stage library, one line per file.
target_sources(stage PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Log.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FileUtils.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Matrix.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NotificationCentre.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TouchDispatcher.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Accelerometer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Keypad.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Texture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextureCache.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PropertyList.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Ref.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Node.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Scheduler.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Layer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/View.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SceneRunner.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Application.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Clock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ParticleSystem.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SpriteFrameCache.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Sprite.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SpriteBatch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BitmapFontDescriptor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BitmapLabel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Primitives.cpp
)
