/*
 * Reads what the current OpenGL context can do and names what it lacks. Query takes the version,
 * rules out core profiles for the shaders, then grants each feature only when the version or an
 * extension promises it and its entry points resolve. An early return leaves the feature flags
 * false, so IsEnough fails and Describe lists the three required features.
 */
#include "render/OpenGL/GLSupport.h"

#include "render/OpenGL/GLHeaders.h"

#include <SDL.h>

#include <cstdio>

namespace render {

namespace {

// GLSL 1.10 and the shader entry points without suffix arrived with 2.0;
// framebuffer and vertex array objects without suffix with 3.0 or their ARB
// extensions, which use the same names.
constexpr int kShaderMajor = 2;
constexpr int kObjectsMajor = 3;
// Sync objects without suffix: 3.2 or GL_ARB_sync.
constexpr int kSyncMajor = 3;
constexpr int kSyncMinor = 2;

// The list ends with a null pointer; one unresolved name fails the whole group.
bool HasEntryPoints(const char* const* names)
{
    for (; *names != nullptr; ++names) {
        if (SDL_GL_GetProcAddress(*names) == nullptr)
            return false;
    }
    return true;
}

} // namespace

GLSupport GLSupport::Query()
{
    GLSupport s;
    if (SDL_GL_GetCurrentContext() == nullptr)
        return s;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // A string such as "4.5 (Compatibility Profile)" gives 4 and 5 and the rest is ignored; text
    // that does not start with two numbers ends the query.
    if (version == nullptr || std::sscanf(version, "%d.%d", &s.mMajor, &s.mMinor) != 2)
        return s;

    // A core profile has no fixed-function built-ins for the shaders to read.
    bool core = false;
    // Profiles began with 3.2, so older contexts are not asked for the mask and count as not core.
    if (s.mMajor > 3 || (s.mMajor == 3 && s.mMinor >= 2)) {
        GLint mask = 0;
        glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
        core = (mask & GL_CONTEXT_CORE_PROFILE_BIT) != 0;
    }

    static const char* const kShaderCalls[] = {"glCreateShader", "glShaderSource", "glCompileShader",
                                               "glCreateProgram", "glLinkProgram", "glUseProgram",
                                               "glGetUniformLocation", "glUniformMatrix4fv", nullptr};
    static const char* const kFramebufferCalls[] = {"glGenFramebuffers", "glBindFramebuffer",
                                                    "glFramebufferTexture2D", "glCheckFramebufferStatus",
                                                    "glDeleteFramebuffers", nullptr};
    static const char* const kVertexArrayCalls[] = {"glGenVertexArrays", "glBindVertexArray",
                                                    "glDeleteVertexArrays", nullptr};
    static const char* const kSyncCalls[] = {"glFenceSync", "glClientWaitSync", "glDeleteSync", nullptr};

    // Shaders have no extension to fall back on here, unlike the features below.
    s.mGLSL = !core && s.mMajor >= kShaderMajor && HasEntryPoints(kShaderCalls);
    s.mFramebufferObjects = (s.mMajor >= kObjectsMajor || SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object")) &&
                            HasEntryPoints(kFramebufferCalls);
    s.mVertexArrayObjects = (s.mMajor >= kObjectsMajor || SDL_GL_ExtensionSupported("GL_ARB_vertex_array_object")) &&
                            HasEntryPoints(kVertexArrayCalls);
    // 4.0 passes by its major number alone, 3.2 by both numbers, and 3.1 needs GL_ARB_sync.
    const bool syncVersion = s.mMajor > kSyncMajor || (s.mMajor == kSyncMajor && s.mMinor >= kSyncMinor);
    s.mSync = (syncVersion || SDL_GL_ExtensionSupported("GL_ARB_sync")) && HasEntryPoints(kSyncCalls);
    return s;
}

// mSync is left out, being optional. Each part starts with a space so that it joins the head, as
// in "OpenGL 2.1 lacks framebuffer objects;".
std::string GLSupport::Describe() const
{
    std::string missing;
    if (!mGLSL)
        missing += " GLSL 1.10 in a compatibility context;";
    if (!mFramebufferObjects)
        missing += " framebuffer objects;";
    if (!mVertexArrayObjects)
        missing += " vertex array objects;";
    if (missing.empty())
        return missing;
    char head[64];
    std::snprintf(head, sizeof(head), "OpenGL %d.%d lacks", mMajor, mMinor);
    return head + missing;
}

} // namespace render
