# The browser build's site, in build/web: our own page, the game's .js and .wasm, the assets as
# a package preloaded at /assets, the web app manifest with the game's icon, and the service
# worker that keeps it all for offline play.
set(KVX3_SITE_DIR "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "Folder of the web build's site")

# The assets are read from the preloaded package, not from the source tree.
foreach(target kvx3_platform)
  get_target_property(defs ${target} INTERFACE_COMPILE_DEFINITIONS)
  list(TRANSFORM defs REPLACE "^KVX3_ASSETS_DIR=.*" "KVX3_ASSETS_DIR=\"/assets\"")
  set_target_properties(${target} PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${defs}"
    COMPILE_DEFINITIONS "${defs}")
endforeach()

add_executable(kvx3 web/web_main.cpp)
target_link_libraries(kvx3 PRIVATE kvx3_app)
set_target_properties(kvx3 PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${KVX3_SITE_DIR}" SUFFIX ".js")
file(GLOB_RECURSE KVX3_ASSET_FILES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
set_property(TARGET kvx3 APPEND PROPERTY LINK_DEPENDS ${KVX3_ASSET_FILES})
target_link_options(kvx3 PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=5242880
  -lidbfs.js -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_htons,_ntohs,_kvx3_probe -sEXPORTED_RUNTIME_METHODS=FS,callMain,ccall
  "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets")

set(KVX3_PAGE_FILES index.html page.js sw.js manifest.webmanifest)
set(KVX3_PAGE_OUTPUTS)
foreach(f ${KVX3_PAGE_FILES})
  add_custom_command(OUTPUT "${KVX3_SITE_DIR}/${f}"
    COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/web/${f}" "${KVX3_SITE_DIR}/${f}"
    DEPENDS "${CMAKE_SOURCE_DIR}/web/${f}")
  list(APPEND KVX3_PAGE_OUTPUTS "${KVX3_SITE_DIR}/${f}")
endforeach()
add_custom_command(OUTPUT "${KVX3_SITE_DIR}/icon.png"
  COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/assets/sprites/character_Kivexr.png"
    "${KVX3_SITE_DIR}/icon.png"
  DEPENDS "${CMAKE_SOURCE_DIR}/assets/sprites/character_Kivexr.png")
# The home-screen icons (tools/make_web_icons.py draws them).
foreach(size 192 512)
  add_custom_command(OUTPUT "${KVX3_SITE_DIR}/icon-${size}.png"
    COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/web/icons/icon-${size}.png"
      "${KVX3_SITE_DIR}/icon-${size}.png"
    DEPENDS "${CMAKE_SOURCE_DIR}/web/icons/icon-${size}.png")
  list(APPEND KVX3_PAGE_OUTPUTS "${KVX3_SITE_DIR}/icon-${size}.png")
endforeach()
add_custom_target(kvx3_page ALL DEPENDS ${KVX3_PAGE_OUTPUTS} "${KVX3_SITE_DIR}/icon.png")
add_dependencies(kvx3 kvx3_page)
