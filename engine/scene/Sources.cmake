# Sources of engine/scene, one line per file.
target_sources(engine PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Entity.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Entity_passes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Entity_physics.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EntityState.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CompoundSprite.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ZoneShape.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Zone.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LayerManager.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Lighting.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Camera.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AdvancedSprite.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ParticleSystemAdvancedSprite.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EffectsParticleSystem.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EffectsManager.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PhysicsWorld.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PhysicsWorld_contacts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PhysicsWorld_shapes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PhysicsDebugDraw.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DebugDraw.cpp
)
