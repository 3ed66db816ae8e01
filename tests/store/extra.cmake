# The crash test kills this writer again and again; it finds the program through a definition.
add_executable(store_crash_child ${CMAKE_CURRENT_LIST_DIR}/store_crash_child.cpp)
target_link_libraries(store_crash_child PRIVATE kvx3_platform)
add_dependencies(test_store store_crash_child)
target_compile_definitions(test_store PRIVATE
  KVX3_STORE_CRASH_CHILD="$<TARGET_FILE:store_crash_child>")
