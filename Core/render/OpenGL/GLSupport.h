#pragma once
// What the back end needs of the current OpenGL context: programmable
// shaders (GLSL 1.10 with the fixed-function built-ins, so a compatibility
// context), framebuffer objects and vertex array objects; and, when the
// context has them, sync objects, which keep a long frame's queued work short.
#include <string>

namespace render {

struct GLSupport
{
    int mMajor = 0;
    int mMinor = 0;
    bool mGLSL = false;
    bool mFramebufferObjects = false;
    bool mVertexArrayObjects = false;
    bool mSync = false; // optional

    bool IsEnough() const { return mGLSL && mFramebufferObjects && mVertexArrayObjects; }

    // Reads the context that is current; everything false without one.
    static GLSupport Query();
    // Names what is missing, for the log; empty when IsEnough.
    std::string Describe() const;
};

} // namespace render
