# The browser build's libraries, as the targets the native build takes from its packages: SDL2,
# Bullet, libxml2 and SQLite built for WebAssembly from Debian's sources by tools/setup-web (in a
# cache outside the clone), emscripten's own WebGL 2 and OpenAL, and the Debian headers of GLM,
# stb and Dear ImGui.
if(DEFINED ENV{KVX3_WEB_CACHE})
  set(KVX3_WEB_CACHE "$ENV{KVX3_WEB_CACHE}")
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(KVX3_WEB_CACHE "$ENV{XDG_CACHE_HOME}/kvx3-web")
else()
  set(KVX3_WEB_CACHE "$ENV{HOME}/.cache/kvx3-web")
endif()
if(NOT EXISTS "${KVX3_WEB_CACHE}/prefixes.cmake")
  message(FATAL_ERROR "The web build's libraries are missing from ${KVX3_WEB_CACHE}: run tools/setup-web")
endif()
include("${KVX3_WEB_CACHE}/prefixes.cmake")

# Host header folders cannot go on the include path whole (their libc would hide emscripten's):
# link only the libraries' own folders into one of ours.
set(KVX3_WEB_HOST_HEADERS "${CMAKE_BINARY_DIR}/host_headers")
file(MAKE_DIRECTORY "${KVX3_WEB_HOST_HEADERS}")
foreach(dir glm imgui)
  if(NOT EXISTS "${KVX3_WEB_HOST_HEADERS}/${dir}")
    file(CREATE_LINK "/usr/include/${dir}" "${KVX3_WEB_HOST_HEADERS}/${dir}" SYMBOLIC)
  endif()
endforeach()

add_library(Threads::Threads INTERFACE IMPORTED)

add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES
  IMPORTED_LOCATION "${KVX3_WEB_SQLITE3}/lib/libsqlite3.a"
  INTERFACE_INCLUDE_DIRECTORIES "${KVX3_WEB_SQLITE3}/include")

add_library(glm::glm INTERFACE IMPORTED)
set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${KVX3_WEB_HOST_HEADERS}")

set(BULLET_INCLUDE_DIRS "${KVX3_WEB_BULLET}/include/bullet")
set(BULLET_LIBRARIES "${KVX3_WEB_BULLET}/lib/libBulletDynamics.a"
  "${KVX3_WEB_BULLET}/lib/libBulletCollision.a" "${KVX3_WEB_BULLET}/lib/libLinearMath.a")

add_library(PkgConfig::SDL2 STATIC IMPORTED)
set_target_properties(PkgConfig::SDL2 PROPERTIES
  IMPORTED_LOCATION "${KVX3_WEB_SDL2}/lib/libSDL2.a"
  INTERFACE_INCLUDE_DIRECTORIES "${KVX3_WEB_SDL2}/include;${KVX3_WEB_SDL2}/include/SDL2")

add_library(PkgConfig::OPENAL INTERFACE IMPORTED)
set_target_properties(PkgConfig::OPENAL PROPERTIES INTERFACE_LINK_OPTIONS "-lopenal")

add_library(PkgConfig::GLES INTERFACE IMPORTED)
set_target_properties(PkgConfig::GLES PROPERTIES
  INTERFACE_LINK_OPTIONS "-sMIN_WEBGL_VERSION=2;-sMAX_WEBGL_VERSION=2")

# stb's implementations, compiled once here (the native build takes Debian's libstb).
add_library(kvx3_web_stb STATIC "${CMAKE_SOURCE_DIR}/web/stb_implementation.c")
target_include_directories(kvx3_web_stb SYSTEM PUBLIC /usr/include/stb)
target_compile_options(kvx3_web_stb PRIVATE -w)
add_library(PkgConfig::STB INTERFACE IMPORTED)
set_target_properties(PkgConfig::STB PROPERTIES INTERFACE_LINK_LIBRARIES kvx3_web_stb)

add_library(kvx3_web_imgui STATIC
  "${KVX3_WEB_IMGUI}/src/imgui.cpp" "${KVX3_WEB_IMGUI}/src/imgui_draw.cpp"
  "${KVX3_WEB_IMGUI}/src/imgui_tables.cpp" "${KVX3_WEB_IMGUI}/src/imgui_widgets.cpp")
target_include_directories(kvx3_web_imgui SYSTEM PUBLIC "${KVX3_WEB_IMGUI}/src")
target_compile_options(kvx3_web_imgui PRIVATE -w)
add_library(PkgConfig::IMGUI INTERFACE IMPORTED)
set_target_properties(PkgConfig::IMGUI PROPERTIES INTERFACE_LINK_LIBRARIES kvx3_web_imgui)

add_library(PkgConfig::LIBXML2 STATIC IMPORTED)
set_target_properties(PkgConfig::LIBXML2 PROPERTIES
  IMPORTED_LOCATION "${KVX3_WEB_LIBXML2}/lib/libxml2.a"
  INTERFACE_INCLUDE_DIRECTORIES "${KVX3_WEB_LIBXML2}/include/libxml2")

# What emscripten 3.1.6's C++ library lacks of C++20 (coroutines, floating-point charconv).
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/web/compat")

# The game catches its own errors in a few places: WebAssembly's exceptions, not emscripten's
# slower JavaScript ones.
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)
