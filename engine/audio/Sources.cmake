# Sources of engine/audio, one line per file.
target_sources(engine PRIVATE
)
