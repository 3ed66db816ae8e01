# The windowed runs start the real executable under a display of their own.
add_dependencies(test_window kvx3)
target_compile_definitions(test_window PRIVATE KVX3_EXE="$<TARGET_FILE:kvx3>")
