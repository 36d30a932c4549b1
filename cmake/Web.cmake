# The browser build (emcmake cmake, from scripts/web): SDL2, SDL2_image, SDL2_mixer, SDL2_ttf and
# FreeType are static WebAssembly libraries that scripts/web compiled from Debian's source packages
# into BLOOM_WEB_PREFIX. They stand in for the pkg-config target the desktop build uses.
set(BLOOM_WEB_PREFIX "${CMAKE_SOURCE_DIR}/build-web/prefix" CACHE PATH "Where scripts/web installed the web libraries")
set(BLOOM_WEB_SHELL "${CMAKE_SOURCE_DIR}/web" CACHE PATH "The page and its script")

add_library(bloom_web_sdl INTERFACE)
target_include_directories(bloom_web_sdl SYSTEM INTERFACE ${BLOOM_WEB_PREFIX}/include/SDL2)
foreach(lib SDL2_ttf SDL2_image SDL2_mixer freetype SDL2)
  if(NOT EXISTS ${BLOOM_WEB_PREFIX}/lib/lib${lib}.a)
    message(FATAL_ERROR "${BLOOM_WEB_PREFIX}/lib/lib${lib}.a is missing: build the web libraries with scripts/web")
  endif()
  target_link_libraries(bloom_web_sdl INTERFACE ${BLOOM_WEB_PREFIX}/lib/lib${lib}.a)
endforeach()
add_library(PkgConfig::SDL2 ALIAS bloom_web_sdl)

# nlohmann/json is headers only: Debian's copy, seen through a folder that holds nothing else, so
# the compiler never meets the machine's other headers.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/web-include)
file(CREATE_LINK /usr/include/nlohmann ${CMAKE_BINARY_DIR}/web-include/nlohmann SYMBOLIC)
add_library(bloom_web_json INTERFACE)
target_include_directories(bloom_web_json SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/web-include)
add_library(nlohmann_json::nlohmann_json ALIAS bloom_web_json)

# Without shared memory there are no threads; the game links no thread library.
add_library(bloom_web_threads INTERFACE)
add_library(Threads::Threads ALIAS bloom_web_threads)

# The C++ library of Debian's emscripten keeps coroutines under std::experimental (web/compat).
add_compile_options(-fcoroutines-ts -Wno-deprecated-experimental-coroutine)
include_directories(SYSTEM ${CMAKE_SOURCE_DIR}/web/compat)
# A routine hands over to the one it awaits by a tail call (symmetric transfer), which WebAssembly
# does with its tail-call instructions (Chrome 112, Firefox 121, Safari 18.2 and later).
add_compile_options(-mtail-call)
add_link_options(-mtail-call)
# The game catches its own exceptions (a missing sprite, a bad scene file); emscripten turns that
# off unless told, and a throw would end the game.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# clang does not know GCC's -Wno-subobject-linkage, which the unity build adds.
add_compile_options(-Wno-unknown-warning-option)

# The synthesiser is a build tool: a desktop build of it (scripts/web makes one) renders the sounds,
# which are copied in as the desktop build's own data step would place them.
set(BLOOM_HOST_SOUNDS "" CACHE PATH "The sounds folder of a desktop build (assets/sounds)")
if(NOT IS_DIRECTORY "${BLOOM_HOST_SOUNDS}")
  message(FATAL_ERROR "BLOOM_HOST_SOUNDS must name a desktop build's assets/sounds folder (scripts/web sets it)")
endif()
file(GLOB BLOOM_WEB_SOUNDS CONFIGURE_DEPENDS ${BLOOM_HOST_SOUNDS}/*.wav ${BLOOM_HOST_SOUNDS}/*.ogg)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/sounds.stamp
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${BLOOM_HOST_SOUNDS} ${CMAKE_BINARY_DIR}/assets/sounds
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/sounds.stamp
  DEPENDS ${BLOOM_WEB_SOUNDS} COMMENT "Copying the synthesised sounds")
add_custom_target(bloom_sounds DEPENDS ${CMAKE_BINARY_DIR}/sounds.stamp)

set(BLOOM_TESTS OFF CACHE BOOL "" FORCE)
set(BLOOM_BENCH OFF CACHE BOOL "" FORCE)

# Once every target exists: the game gets its data packed beside it, its link flags and its page.
function(bloom_web_finish)
  # What the game reads at run time, as the desktop build lays it out next to the executable.
  set(pack "SHELL:--preload-file ${CMAKE_BINARY_DIR}/scenes@/scenes" "SHELL:--preload-file ${CMAKE_BINARY_DIR}/config@/config"
           "SHELL:--preload-file ${CMAKE_BINARY_DIR}/assets@/assets")
  target_link_options(bloomspa PRIVATE ${pack}
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB
    -sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','addRunDependency','removeRunDependency']
    -sFORCE_FILESYSTEM=1 -lidbfs.js -lGL -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2
    -sEXIT_RUNTIME=0 -sENVIRONMENT=web
    "SHELL:--js-library ${BLOOM_WEB_SHELL}/runtime-lib.js")
  set_property(TARGET bloomspa APPEND PROPERTY LINK_DEPENDS ${BLOOM_WEB_SHELL}/runtime-lib.js)
  # The packed data follows the game's data; the page and its script are copied beside the game.
  set_property(TARGET bloomspa APPEND PROPERTY LINK_DEPENDS ${CMAKE_BINARY_DIR}/data.stamp ${CMAKE_BINARY_DIR}/sounds.stamp)
  file(GLOB shell_files CONFIGURE_DEPENDS ${BLOOM_WEB_SHELL}/*.html ${BLOOM_WEB_SHELL}/bloomspa*.js ${BLOOM_WEB_SHELL}/*.css)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/page.stamp
    COMMAND ${CMAKE_COMMAND} -E copy ${shell_files} ${CMAKE_BINARY_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/page.stamp
    DEPENDS ${shell_files} COMMENT "Copying the page")
  add_custom_target(bloom_web_page ALL DEPENDS ${CMAKE_BINARY_DIR}/page.stamp)
endfunction()
