#pragma once
// The state a draw needs. The renderer keeps two (what the recorded stream
// has established, and what the next draw requires); every drawing context
// keeps one of its own and hands it over before each draw.
#include "math/Matrix4.h"
#include "math/Rect.h"
#include "render/RenderTypes.h"

namespace render {

class Texture;
class ShaderImpl;
class VertexBufferImpl;
class IndexBufferImpl;

struct RenderState
{
    struct RenderTargetInfo
    {
        Texture* mTarget = nullptr; // null: the back buffer
        // Map the caller's coordinates to device pixels for scissor rectangles.
        float mScaleX = 1.0f;
        float mScaleY = 1.0f;
        float mOffsetX = 0.0f;
        float mOffsetY = 0.0f;
    };

    RenderTargetInfo mTargetInfo;
    ShaderImpl* mShader = nullptr;
    VertexBufferImpl* mVertexBuffer = nullptr;
    IndexBufferImpl* mIndexBuffer = nullptr;
    EBlendType mBlend = BLEND_NONE;
    bool mScissorEnable = false;
    math::Rect<float> mScissorRect; // caller's coordinates
    bool mZEnable = false;          // depth test
    bool mZWrite = true;            // depth write
};

// Filled by the application shell.
struct RenderInitParam
{
    unsigned mWidth = 0; // pixels
    unsigned mHeight = 0;
    bool mBuildOrthoProjection = true;
    math::Matrix4 mProjection; // used when mBuildOrthoProjection is off
    // The back buffer's scale and offset.
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
    float mOffsetX = 0.0f;
    float mOffsetY = 0.0f;
};

} // namespace render
