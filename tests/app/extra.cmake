# The command-line tests run the real executable.
add_dependencies(test_app kvx3)
target_compile_definitions(test_app PRIVATE KVX3_EXE="$<TARGET_FILE:kvx3>")
