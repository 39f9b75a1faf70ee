# Sources of engine/menu, one line per file.
target_sources(engine PRIVATE
)
