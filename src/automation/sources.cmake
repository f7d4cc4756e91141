target_sources(fernwerk_lib PRIVATE
)
