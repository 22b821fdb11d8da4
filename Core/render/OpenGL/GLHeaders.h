#pragma once
// The OpenGL declarations of the back end, included only by its own sources.
// Entry points past OpenGL 1.1 are called directly: the system library exports
// them, and the renderer refuses to start on a context that does not offer
// them (see GLSupport).
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
