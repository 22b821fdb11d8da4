#pragma once
// The OpenGL 2.x back end of the renderer, here over Mesa's OpenGL through
// an SDL window; the OSX suffix is a name only. Main thread only, with the
// window's context current.
//
// The core records each frame into its command stream; the replay calls the
// Do operations below, the only places that draw. They rely on nothing the
// previous frame left behind: each scene starts by binding the screen, the
// full viewport and scissor box, and blending and the scissor test off, which
// is the state the core's cache assumes after its reset at scene start.
// Depth testing, culling and the alpha test stay off throughout; texture
// unit 0 is the only one used. Errors are not queried during the replay.
//
// Platform side: the back end creates the OpenGL view (MacGLView) and hands
// it to the application's window, whose placing of the view creates the
// context. Initialisation fails when that context cannot be made or lacks
// programmable shaders, framebuffer objects or vertex array objects.
// Vertex array objects come from the GL 3.0 entry points of the
// compatibility context.
#include "render/Render.h"

class MacGLView;

namespace render {

class TextureOSX;
class ShaderImplOSX;
class VertexBufferImplOSX;
class IndexBufferImplOSX;

class RenderOSX : public Render
{
public:
    RenderOSX();
    // Unloads the core's resources while the context lives; the view and its
    // context stay with the window.
    ~RenderOSX() override;

    ZUResultEnum InitRender(app::Window* window, const RenderInitParam& param) override;
    ZUResultEnum PrepareSwitchScreenMode() override { return 0; }
    ZUResultEnum SwitchScreenMode(const RenderInitParam& param) override;
    // forTarget gives the y-up projection of render targets, so that they
    // come out upright when drawn as textures. Both move everything half a
    // pixel right and down: every draw records its vertices half a pixel up
    // and left, for pixel centres at whole coordinates, and OpenGL's lie at
    // .5; so an image drawn 1:1 at a whole position lands texel for pixel.
    ZUResultEnum BuildOrthoProjectionMatrix(float width, float height, bool forTarget, math::Matrix4& out) override;
    // The same without a renderer, for a screen fit made before it exists.
    static void Projection(float width, float height, bool forTarget, math::Matrix4& out);

    ZUResultEnum CreateTexture(Texture*& out) override;
    ZUResultEnum CreateShaderImpl(const std::string& vertexSource, const std::string& pixelSource,
                                  ShaderImpl*& out) override;
    ZUResultEnum CreateShaderDefaultGeomImpl(ShaderImpl*& out) override;
    ZUResultEnum CreateShaderDefaultTexMultImpl(ShaderImpl*& out) override;
    ZUResultEnum CreateShaderDefaultTexTintImpl(ShaderImpl*& out) override;
    ZUResultEnum CreateVertexBufferImpl(const tagVertexTypeInfo& type, unsigned count, bool dynamic,
                                        VertexBufferImpl*& out) override;
    ZUResultEnum CreateIndexBufferImpl(unsigned indexSize, unsigned count, bool dynamic,
                                       IndexBufferImpl*& out) override;

    static TextureOSX* CastTexture(Texture* t);
    static ShaderImplOSX* CastShaderImpl(ShaderImpl* s);
    static VertexBufferImplOSX* CastVertexBufferImpl(VertexBufferImpl* b);
    static IndexBufferImplOSX* CastIndexBufferImpl(IndexBufferImpl* b);
    // The GL mode, element count and index type of a draw.
    static unsigned ConvertPrimitiveType(EPrimitiveType type);
    static unsigned GetElementsCount(EPrimitiveType type, unsigned primitiveCount);
    static unsigned GetIndexSize(unsigned indexSize);
    ZUResultEnum SetupRenderStates() { return 0; }

    MacGLView* GetView() const { return mView; }
    unsigned GetViewWidth() const { return mViewWidth; }
    unsigned GetViewHeight() const { return mViewHeight; }
    int GetDefaultFramebuffer() const { return mDefaultFramebuffer; }

    // The replay operations are public on this class so that tests can
    // drive a single one against the device.
    bool DoCheckDevice() override { return true; }
    ZUResultEnum DoClear(unsigned flags, const Color& color, float depth, unsigned stencil) override;
    ZUResultEnum DoBeginScene() override;
    ZUResultEnum DoEndScene() override;
    ZUResultEnum DoPresent() override;
    ZUResultEnum DoSetRenderTarget(Texture* target) override;
    ZUResultEnum DoSetShader(ShaderImpl* program) override;
    ZUResultEnum DoSetVertexType(unsigned) override { return 0; }
    ZUResultEnum DoSetVertexBuffer(VertexBufferImpl* buffer) override;
    ZUResultEnum DoSetIndexBuffer(IndexBufferImpl* buffer) override;
    ZUResultEnum DoSetBlend(EBlendType blend) override;
    ZUResultEnum DoEnableScissor(bool enable) override;
    ZUResultEnum DoSetScissorRect(const math::Rect<int>& rect) override;
    ZUResultEnum DoEnableZBuffer(bool, bool) override { return 0; }
    ZUResultEnum DoDraw(EPrimitiveType type, unsigned startVertex, unsigned primitiveCount) override;
    ZUResultEnum DoDrawIndexed(EPrimitiveType type, unsigned indexSize, unsigned startIndex, unsigned primitiveCount,
                               unsigned minVertex, unsigned vertexCount) override;
    ZUResultEnum DoResetRenderState() override;
    ZUResultEnum DoConvertScissorRect(const math::Rect<float>& in, math::Rect<int>& out) override;

    // Replay pacing (on llvmpipe): after every chunk of this many primitives
    // the replay places a fence, which hands the chunk to the rasteriser's
    // threads, and once `depth` fences are still out it waits for the
    // oldest; so at most depth + 1 chunks of binned geometry are queued in
    // the driver at once. A software rasteriser queues a frame's whole
    // binned geometry otherwise, which is most of the peak memory of a
    // crowded frame. 0 primitives turns pacing off.
    static constexpr unsigned kPacingPrimitives = 4096;
    static constexpr unsigned kPacingDepth = 1;
    static constexpr unsigned kMaxPacingDepth = 64;
    void SetPacingPrimitives(unsigned primitives) { SetPacing(primitives, mPacingDepth); }
    // Depth from 1 to kMaxPacingDepth.
    void SetPacing(unsigned primitives, unsigned depth);
    unsigned GetPacingPrimitives() const { return mPacingPrimitives; }
    unsigned GetPacingDepth() const { return mPacingDepth; }
    // Whether this context is paced at all: llvmpipe with sync objects.
    bool PacesReplay() const { return mSync; }
    // Fences placed so far (tests).
    unsigned GetPacingFences() const { return mPacingFences; }

    // Mesa keeps the storage of a deleted texture that the last draw
    // sampled until the next draw. A draw that rasterises nothing lets it
    // go at once, so that a screen's pictures are gone before the next
    // screen loads its own (textures call this when they delete theirs).
    void LetGoOfDeletedTextures();

private:
    // Counts a draw's primitives and places the pacing fence when due.
    void Pace(unsigned primitives);
    // Forgets the outstanding fences (the swap has waited for them).
    void EndPacing();

    // The view's frame in whole pixels; all zero without a view.
    math::Rect<int> ViewRect() const;
    ZUResultEnum MakeProgram(const char* vertexSource, const char* pixelSource, ShaderImpl*& out);

    app::Window* mWindow = nullptr;
    MacGLView* mView = nullptr;
    unsigned mViewWidth = 0;
    unsigned mViewHeight = 0;
    int mDefaultFramebuffer = 0;
    bool mSync = false;
    unsigned mPacingPrimitives = kPacingPrimitives;
    unsigned mPacingDepth = kPacingDepth;
    unsigned mQueuedPrimitives = 0;
    // The fences still out, oldest first from mFenceFirst (GLsync each).
    void* mFences[kMaxPacingDepth] = {};
    unsigned mFenceFirst = 0;
    unsigned mFenceCount = 0;
    unsigned mPacingFences = 0;
    // Without enabled arrays: a draw with it reads no vertex memory.
    unsigned mEmptyVertexArray = 0;
};

} // namespace render
