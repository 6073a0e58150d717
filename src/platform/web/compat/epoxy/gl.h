#pragma once
// The browser build's GL: WebGL 2 through Emscripten's OpenGL ES 3.0 headers, where the
// desktop loads its functions with epoxy.
#include <GLES3/gl3.h>
// Desktop-only names the renderer spells but only calls on desktop GL.
#ifndef GL_MULTISAMPLE
#define GL_MULTISAMPLE 0x809D
#endif
