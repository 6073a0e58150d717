# The browser build (scripts/web runs it through emcmake): the same game sources, the windowed
# renderers on WebGL 2, and the web backend in src/platform/web/ instead of the desktop loop.
# TAPWORKS_WEB_DEPS is the prefix scripts/web builds Bullet, FreeType, SQLite and SDL2 into.
set(TAPWORKS_WEB_DEPS "" CACHE PATH "Libraries built for the browser by scripts/web")
set(TAPWORKS_WEB_OUT "${CMAKE_BINARY_DIR}/web" CACHE PATH "Where the page goes")
if(NOT EXISTS "${TAPWORKS_WEB_DEPS}/lib/libBulletDynamics.a")
    message(FATAL_ERROR "TAPWORKS_WEB_DEPS (${TAPWORKS_WEB_DEPS}) has no browser libraries: build with scripts/web")
endif()
set(D ${TAPWORKS_WEB_DEPS})

file(GLOB_RECURSE TAPWORKS_WEB_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/src/platform/*.cpp
    ${CMAKE_SOURCE_DIR}/src/progress/*.cpp
    ${CMAKE_SOURCE_DIR}/src/level/*.cpp
    ${CMAKE_SOURCE_DIR}/src/mechanisms/*.cpp
    ${CMAKE_SOURCE_DIR}/src/menu/*.cpp
    ${CMAKE_SOURCE_DIR}/src/market/*.cpp
    ${CMAKE_SOURCE_DIR}/src/ads/*.cpp
    ${CMAKE_SOURCE_DIR}/src/render/*.cpp)
# The desktop's real-time loop blocks; the page runs frames from the browser's animation frames.
list(FILTER TAPWORKS_WEB_SOURCES EXCLUDE REGEX "/src/platform/window/windowed\\.cpp$")

# Compiled once for the game and for the browser benchmark.
add_library(tapworks_web_core OBJECT ${TAPWORKS_WEB_SOURCES})
target_include_directories(tapworks_web_core PUBLIC ${CMAKE_SOURCE_DIR}/src)
# compat/ stands in for what the desktop gets from its system (epoxy, <coroutine>).
target_include_directories(tapworks_web_core SYSTEM PUBLIC ${CMAKE_SOURCE_DIR}/src/platform/web/compat
    ${D}/include ${D}/include/bullet ${D}/include/SDL2 ${D}/include/freetype2 ${D}/include/stb)
target_compile_definitions(tapworks_web_core PUBLIC TAPWORKS_ASSET_DIR="/assets" TAPWORKS_HAS_WINDOW=1 TAPWORKS_HAS_WEB=1)
target_compile_options(tapworks_web_core PUBLIC -Wall -Wextra -Werror -Wno-unused-private-field
    -Wno-deprecated-experimental-coroutine -fwasm-exceptions -O2)
# Most of a file's compile is these headers: parsed once.
target_precompile_headers(tapworks_web_core PRIVATE <nlohmann/json.hpp> <glm/glm.hpp> <glm/gtc/quaternion.hpp>
    <functional> <map> <memory> <string> <unordered_map> <vector>)
target_link_libraries(tapworks_web_core PUBLIC
    ${D}/lib/libBulletDynamics.a ${D}/lib/libBulletCollision.a ${D}/lib/libLinearMath.a
    ${D}/lib/libfreetype.a ${D}/lib/libsqlite3.a ${D}/lib/libnettle.a ${D}/lib/libSDL2.a)
target_link_options(tapworks_web_core INTERFACE -O2 -fwasm-exceptions -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    "--js-library=${CMAKE_SOURCE_DIR}/src/platform/web/library_tapworks.js")

add_executable(tapworks ${CMAKE_SOURCE_DIR}/src/app/main.cpp)
set_target_properties(tapworks PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${TAPWORKS_WEB_OUT})
target_link_libraries(tapworks PRIVATE tapworks_web_core)

set(TAPWORKS_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
target_link_options(tapworks PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -lidbfs.js
    "-sEXPORTED_RUNTIME_METHODS=['FS','callMain','ccall']" -sINVOKE_RUN=0
    "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets"
    "--preload-file=${TAPWORKS_FONT}@${TAPWORKS_FONT}"
    "--exclude-file=*/solutions/*")
# The pack is made at link time: relink when an asset changes.
file(GLOB_RECURSE TAPWORKS_WEB_ASSETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set_property(TARGET tapworks APPEND PROPERTY LINK_DEPENDS ${TAPWORKS_WEB_ASSETS}
    ${CMAKE_SOURCE_DIR}/src/platform/web/library_tapworks.js)
add_custom_command(TARGET tapworks POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DOUT=${TAPWORKS_WEB_OUT} -P ${CMAKE_SOURCE_DIR}/cmake/web_manifest.cmake
    VERBATIM)

# The page beside the program.
configure_file(${CMAKE_SOURCE_DIR}/src/platform/web/index.html ${TAPWORKS_WEB_OUT}/index.html COPYONLY)
configure_file(${CMAKE_SOURCE_DIR}/src/platform/web/tapworks_page.js ${TAPWORKS_WEB_OUT}/tapworks_page.js COPYONLY)

# The level benchmark's simulation in the browser (scripts/web --bench): a page of its own,
# with the solutions in its pack; not part of the game's build.
file(GLOB TAPWORKS_WEB_TOOLS_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/replay/*.cpp)
add_executable(bench_level_sim EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/bench_level_sim.cpp ${TAPWORKS_WEB_TOOLS_SOURCES})
set_target_properties(bench_level_sim PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${TAPWORKS_WEB_OUT}/bench)
configure_file(${CMAKE_SOURCE_DIR}/tests/web/bench_level_sim.html ${TAPWORKS_WEB_OUT}/bench/index.html COPYONLY)
target_include_directories(bench_level_sim PRIVATE ${CMAKE_SOURCE_DIR}/tools)
target_link_libraries(bench_level_sim PRIVATE tapworks_web_core)
target_link_options(bench_level_sim PRIVATE -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets")
set_property(TARGET bench_level_sim APPEND PROPERTY LINK_DEPENDS ${TAPWORKS_WEB_ASSETS})
