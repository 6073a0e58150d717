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

add_executable(tapworks ${CMAKE_SOURCE_DIR}/src/app/main.cpp ${TAPWORKS_WEB_SOURCES})
set_target_properties(tapworks PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${TAPWORKS_WEB_OUT})
target_include_directories(tapworks PRIVATE ${CMAKE_SOURCE_DIR}/src)
# compat/ stands in for what the desktop gets from its system (epoxy, <coroutine>).
target_include_directories(tapworks SYSTEM PRIVATE ${CMAKE_SOURCE_DIR}/src/platform/web/compat
    ${D}/include ${D}/include/bullet ${D}/include/SDL2 ${D}/include/freetype2 ${D}/include/stb)
target_compile_definitions(tapworks PRIVATE TAPWORKS_ASSET_DIR="/assets" TAPWORKS_HAS_WINDOW=1 TAPWORKS_HAS_WEB=1)
target_compile_options(tapworks PRIVATE -Wall -Wextra -Werror -Wno-unused-private-field -Wno-deprecated-experimental-coroutine -fexceptions -O2)
# Most of a file's compile is these headers: parsed once (a third of the build's time).
target_precompile_headers(tapworks PRIVATE <nlohmann/json.hpp> <glm/glm.hpp> <glm/gtc/quaternion.hpp>
    <functional> <map> <memory> <string> <unordered_map> <vector>)
target_link_libraries(tapworks PRIVATE
    ${D}/lib/libBulletDynamics.a ${D}/lib/libBulletCollision.a ${D}/lib/libLinearMath.a
    ${D}/lib/libfreetype.a ${D}/lib/libsqlite3.a ${D}/lib/libnettle.a ${D}/lib/libSDL2.a)

set(TAPWORKS_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
target_link_options(tapworks PRIVATE
    -O2 -fexceptions
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -lidbfs.js
    "--js-library=${CMAKE_SOURCE_DIR}/src/platform/web/library_tapworks.js"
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
