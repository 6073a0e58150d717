#pragma once
// OpenGL through epoxy. The renderer keeps to what OpenGL 3.3 core and OpenGL ES 3.0 share.
#include <epoxy/gl.h>
