# Sources of engine/scene, one line per file.
target_sources(engine PRIVATE
)
