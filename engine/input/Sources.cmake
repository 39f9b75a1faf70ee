# Sources of engine/input, one line per file.
target_sources(engine PRIVATE
)
