#pragma once
// The device-independent renderer.
//
// Nothing touches the device while a frame is built: state changes and
// draws go through a two-level state cache (the current state, what the
// stream has established; the new state, what the next draw needs) and are
// recorded into the command buffer, only what differs being written and
// contiguous list draws being merged; with the draw window on, indexed
// triangle lists are held back and those of equal state drawn together
// wherever moving them changes no pixel (render/DrawWindow.h). ExecuteCommandsBuffer replays the
// frame once through the back end's Do operations, in recorded order.
//
// A back end implements:
//  - the factories: textures, buffers, and programs built from source text
//    or from its three built-in sources (geometry, textured multiply,
//    textured tint), each object registering itself with this renderer;
//  - DoCheckDevice, and the screen-mode pair;
//  - the replay operations DoClear .. DoDrawIndexed, called only from
//    ExecuteCommandsBuffer with exactly what was recorded: object pointers
//    made by its own factories (an index buffer may be null), scissor
//    rectangles already in device pixels;
//  - optionally DoResetRenderState, DoConvertScissorRect and the
//    render-target variant of BuildOrthoProjectionMatrix;
//  - its own InitRender, which sets up the device and then runs this one,
//    and a destructor that calls UnloadResources while the device lives.
// It sets the three flags below to say how the state cache must treat a
// scene start and a target switch.
#include <string>
#include <vector>

#include "base/ZUResultEnum.h"
#include "math/Matrix4.h"
#include "math/Rect.h"
#include "render/Color.h"
#include "render/CommandBuffer.h"
#include "render/DrawWindow.h"
#include "render/RenderState.h"
#include "render/RenderTypes.h"

namespace app {
class Window;
}

namespace resource {
template <typename T>
class ResPtr;
}

namespace base {
class ImageInfo;
}

namespace file {
class ImageContainer;
}

namespace render {

class Buffer;
class VertexBufferImpl;
class IndexBufferImpl;
class Texture;
class ShaderImpl;
class Shader;
class ShaderTextured;
class Image;
class RenderTargetImage;
class DynamicImage;
class BufferDoubleCacheBase;
class BufferDoubleCacheCreatorCont;
template <typename B>
class BufferDoubleCache;
template <typename T>
class VertexBuffer;
template <typename I>
class IndexBuffer;
struct tagVertexTypeInfo;

// Index cache sizes, in indices: as many quads (six indices each) as the 2D
// vertex cache holds (four vertices each), so that a crowded frame's quads
// stay in one index buffer and draw together.
constexpr unsigned INDEX16_CACHE_SIZE = 61440;
constexpr unsigned INDEX16_PIECE_SIZE = 15360;
constexpr unsigned INDEX32_CACHE_SIZE = 61440;
constexpr unsigned INDEX32_PIECE_SIZE = 10240;

namespace detail {

// Where the draw window's box reader finds positions in the window's vertex
// buffer: its format checked once, as the window takes the buffer.
struct WindowPositions
{
    const VertexBufferImpl* buffer = nullptr;
    unsigned typeId = 0; // the format found, while the buffer keeps it
    unsigned stride = 0;
    unsigned offset = 0; // of the position in a vertex
    bool withW = false;
    bool readable = false; // float x, y (and z, w) inside each vertex
};

} // namespace detail

class Render
{
public:
    Render();
    virtual ~Render();
    Render(const Render&) = delete;
    Render& operator=(const Render&) = delete;

    // --- set-up (the back end overrides InitRender and then runs this one)
    virtual ZUResultEnum InitRender(app::Window* window, const RenderInitParam& param);
    virtual ZUResultEnum PrepareSwitchScreenMode() = 0;
    virtual ZUResultEnum SwitchScreenMode(const RenderInitParam& param) = 0;
    // Origin top left, y down; the base ignores forTarget.
    virtual ZUResultEnum BuildOrthoProjectionMatrix(float width, float height, bool forTarget, math::Matrix4& out);

    // --- factories
    virtual ZUResultEnum CreateTexture(Texture*& out) = 0;
    virtual ZUResultEnum CreateShaderImpl(const std::string& vertexSource, const std::string& pixelSource,
                                          ShaderImpl*& out) = 0;
    virtual ZUResultEnum CreateShaderDefaultGeomImpl(ShaderImpl*& out) = 0;
    virtual ZUResultEnum CreateShaderDefaultTexMultImpl(ShaderImpl*& out) = 0;
    virtual ZUResultEnum CreateShaderDefaultTexTintImpl(ShaderImpl*& out) = 0;
    virtual ZUResultEnum CreateVertexBufferImpl(const tagVertexTypeInfo& type, unsigned count, bool dynamic,
                                                VertexBufferImpl*& out) = 0;
    virtual ZUResultEnum CreateIndexBufferImpl(unsigned indexSize, unsigned count, bool dynamic,
                                               IndexBufferImpl*& out) = 0;

protected:
    virtual bool DoCheckDevice() = 0;

    // --- replay only, in recorded order
    virtual ZUResultEnum DoClear(unsigned flags, const Color& color, float depth, unsigned stencil) = 0;
    virtual ZUResultEnum DoBeginScene() = 0;
    virtual ZUResultEnum DoEndScene() = 0;
    virtual ZUResultEnum DoPresent() = 0;
    // Null: the back buffer. Viewport and scissor box cover the whole target.
    virtual ZUResultEnum DoSetRenderTarget(Texture* target) = 0;
    virtual ZUResultEnum DoSetShader(ShaderImpl* program) = 0;
    // Announced before a vertex buffer of another vertex type.
    virtual ZUResultEnum DoSetVertexType(unsigned typeId) = 0;
    virtual ZUResultEnum DoSetVertexBuffer(VertexBufferImpl* buffer) = 0;
    // Null: no index buffer.
    virtual ZUResultEnum DoSetIndexBuffer(IndexBufferImpl* buffer) = 0;
    virtual ZUResultEnum DoSetBlend(EBlendType blend) = 0;
    virtual ZUResultEnum DoEnableScissor(bool enable) = 0;
    // Already in device pixels.
    virtual ZUResultEnum DoSetScissorRect(const math::Rect<int>& rect) = 0;
    virtual ZUResultEnum DoEnableZBuffer(bool enable, bool write) = 0;
    virtual ZUResultEnum DoDraw(EPrimitiveType type, unsigned startVertex, unsigned primitiveCount) = 0;
    virtual ZUResultEnum DoDrawIndexed(EPrimitiveType type, unsigned indexSize, unsigned startIndex,
                                       unsigned primitiveCount, unsigned minVertex, unsigned vertexCount) = 0;

    // --- direct
    // Called by BeginScene when mResetStateOnBeginScene is set, and by ResetRenderState.
    virtual ZUResultEnum DoResetRenderState();
    // With the new state's target info: x * scale + offset, truncated.
    virtual ZUResultEnum DoConvertScissorRect(const math::Rect<float>& in, math::Rect<int>& out);

public:
    // Deletes the caches and the default shaders, then whatever waits for a replay.
    void UnloadResources();

    // --- default shaders, handed out as non-counting handles
    ZUResultEnum GetDefaultShaderGeom(resource::ResPtr<Shader>& out);
    ZUResultEnum GetDefaultShaderTexMult(resource::ResPtr<ShaderTextured>& out);
    ZUResultEnum GetDefaultShaderTexTint(resource::ResPtr<ShaderTextured>& out);
    // Get, bind and load a shader resource (defined in render/Shader.h).
    template <typename T>
    ZUResultEnum GetShader(const std::wstring& name, resource::ResPtr<T>& out);

    // False when the device cannot be drawn to; what was recorded is dropped.
    bool CheckDevice();

    // --- images (render/RenderImages.cpp); the caller owns the image
    // The texture resource named by the path, or with a container by its
    // absolute path + the path, bound to this renderer and loaded.
    ZUResultEnum CreateImage(const std::wstring& path, file::ImageContainer* container, Image*& out,
                             base::ImageInfo* info);
    // With ownProjection the image gets the y-up projection of its size.
    ZUResultEnum CreateRenderTargetImage(unsigned width, unsigned height, RenderTargetImage*& out, bool ownProjection);
    ZUResultEnum CreateDynamicImage(unsigned width, unsigned height, DynamicImage*& out);

    // --- state setters: they record nothing and mark dirty only on a change
    // The image's texture with its target scale and offset; null: the back buffer.
    void SetRenderTarget(RenderTargetImage* image);
    void SetRenderTargetInfo(const RenderState::RenderTargetInfo& info);
    void SetRenderTargetFromExternalState(RenderState* state);
    ZUResultEnum SetExternalState(RenderState* state, bool force);
    void SetShaderImpl(ShaderImpl* program);
    void SetVertexBufferImpl(VertexBufferImpl* buffer);
    void SetIndexBufferImpl(IndexBufferImpl* buffer);
    void SetBlendImpl(EBlendType blend);
    void ResetRenderState();
    void ResetCurNewState();

    // --- recording
    ZUResultEnum Clear(unsigned flags, const Color& color, float depth, unsigned stencil);
    ZUResultEnum BeginScene();
    ZUResultEnum EndScene();
    ZUResultEnum Present();
    ZUResultEnum Draw(EPrimitiveType type, unsigned startVertex, unsigned primitiveCount);
    ZUResultEnum DrawIndexed(EPrimitiveType type, unsigned startIndex, unsigned primitiveCount, unsigned minVertex,
                             unsigned vertexCount);
    // Written at once, outside the state cache.
    ZUResultEnum EnableScissorImpl(bool enable);
    ZUResultEnum SetScissorRectImpl(const math::Rect<float>& rect);
    ZUResultEnum EnableZBufferImpl(bool test, bool write);
    // Replays the frame and rewinds the buffer for the next one.
    ZUResultEnum ExecuteCommandsBuffer();

    // Holding indexed triangle-list draws back to draw those of equal state
    // together (render/DrawWindow.h); the picture stays the same. Off by
    // default: a back end turns it on.
    void SetReorderDraws(bool on);
    bool GetReorderDraws() const { return mReorderDraws; }

    static ZUResultEnum WriteCommandType(base::Stream& stream, detail::ERenderCommand command);
    static ZUResultEnum WritePtr(base::Stream& stream, const void* pointer);
    static ZUResultEnum ReadCommandType(base::Stream& stream, detail::ERenderCommand& command);

    // --- registries of live GPU objects, in creation order (not owned)
    void AddBuffer(Buffer* buffer);
    void AddTexture(Texture* texture);
    void AddShader(ShaderImpl* program);
    void RemoveBuffer(Buffer* buffer);
    void RemoveTexture(Texture* texture);
    void RemoveShader(ShaderImpl* program);
    const std::vector<Buffer*>& GetBuffers() const { return mBuffers; }
    const std::vector<Texture*>& GetTextures() const { return mTextures; }
    const std::vector<ShaderImpl*>& GetShaders() const { return mShaders; }

    // The recorded stream holds raw pointers, so a GPU object (or a matrix a
    // shader variable points to) must outlive the replay of every frame that
    // recorded it. Owners delete through this: at once when nothing is
    // waiting for a replay, else after ExecuteCommandsBuffer (or after the
    // recording is dropped).
    template <typename T>
    void DeleteAfterReplay(T* object);
    bool HasUnreplayedCommands();
    void FlushDeferredDeletes();

    // --- vertex format registry, complete before main runs
    static std::vector<tagVertexTypeInfo>& GetVertexTypeInfoVec();
    static BufferDoubleCacheCreatorCont& GetBufferDoubleCacheCreatorCont();
    template <typename T>
    static void RegisterVertexType(tagVertexTypeInfo& info);

    // --- caches (render/BufferCache.h)
    template <typename B>
    ZUResultEnum CreateBufferDoubleCache(unsigned count, unsigned piece, BufferDoubleCache<B>*& out);
    template <typename T>
    BufferDoubleCache<VertexBuffer<T>>* GetVertexCache() const;
    BufferDoubleCache<IndexBuffer<unsigned short>>* GetIndexCache16() const { return mIndexCache16; }
    BufferDoubleCache<IndexBuffer<unsigned int>>* GetIndexCache32() const { return mIndexCache32; }

    // --- what drawing contexts and tests read
    bool IsInScene() const { return mInScene; }
    const math::Matrix4& GetProjection() const { return mProjection; }
    // The back buffer's target info: null texture, screen scale and offset.
    RenderState::RenderTargetInfo GetScreenTargetInfo() const;
    const RenderState& GetCurState() const { return mCurState; }
    const RenderState& GetNewState() const { return mNewState; }
    bool IsStateDirty() const { return mStateDirty; }
    CommandBuffer& GetCommandBuffer() { return mCommandBuffer; }
    unsigned GetMaxTextureWidth() const { return mMaxTextureWidth; }
    unsigned GetMaxTextureHeight() const { return mMaxTextureHeight; }

protected:
    RenderState DefaultState() const;
    // Flush of the pending draw.
    ZUResultEnum DrawBatch();
    // Records the open batch and, when the state changed, the state; then
    // opens a new batch with the given draw.
    ZUResultEnum StartBatch(bool stateChanged, bool indexed, EPrimitiveType type, unsigned start,
                            unsigned primitiveCount, unsigned minVertex, unsigned vertexCount);
    // Flush of the state cache.
    ZUResultEnum ApplyRenderStateChanges();
    ZUResultEnum WriteTargetSwitch(Texture* target);
    ZUResultEnum LockCaches();
    ZUResultEnum UnLockCaches();
    ZUResultEnum ReplayOne(detail::ERenderCommand command, bool& endOfFrame);
    // The draw goes into the window when it fits there; false when it
    // cannot be held (its buffers are not mapped).
    bool HoldDraw(unsigned startIndex, unsigned primitiveCount, unsigned minVertex, unsigned vertexCount,
                  ZUResultEnum& result);
    // Writes the window's batches, each one draw, and empties it; with
    // keepLast the last batch stays in the window, when its buffers are
    // still mapped.
    ZUResultEnum FlushWindow(bool keepLast = false);
    ZUResultEnum WriteWindowBatch(const DrawWindow::Batch& batch, unsigned start, unsigned indexCount,
                                  unsigned minVertex, unsigned vertexCount);
    // A GPU object is going away: forget every state that refers to it.
    void ForgetStateObject(const void* object);

    unsigned mMaxTextureWidth = 0;
    unsigned mMaxTextureHeight = 0;
    bool mSupportIndex32 = true;
    // Set by the back end.
    bool mResetStateOnBeginScene = false;
    bool mReapplyStateOnTargetChange = false;   // re-emit all state on a target switch
    bool mReapplyScissorOnTargetChange = false; // re-emit the scissor on a target switch

    RenderState mCurState;
    RenderState mNewState;
    bool mStateDirty = true;
    RenderState* mExternalState = nullptr;
    Texture* mLastTarget = nullptr; // of the last target switch written
    CommandBuffer mCommandBuffer;
    bool mInScene = false;

    // The pending draw: the one draw not yet written.
    bool mBatchIndexed = false;
    EPrimitiveType mBatchPrimitive = PRIMITIVE_NONE;
    unsigned mBatchStart = 0;
    unsigned mBatchCount = 0; // primitives
    unsigned mBatchMinVertex = 0;
    unsigned mBatchVertexCount = 0;

    bool mReorderDraws = false;
    bool mWritingWindow = false;
    DrawWindow mWindow;
    detail::WindowPositions mWindowPositions;   // read by the window's box reader
    ShaderImpl* mVariableBlockShader = nullptr; // whose variable block was taken last
    std::vector<unsigned char> mWindowIndices;  // scratch for the reordering

    math::Matrix4 mProjection; // of the back buffer
    float mScreenScaleX = 1.0f;
    float mScreenScaleY = 1.0f;
    float mScreenOffsetX = 0.0f;
    float mScreenOffsetY = 0.0f;

    Shader* mDefaultShaderGeom = nullptr;
    ShaderTextured* mDefaultShaderTexMult = nullptr;
    ShaderTextured* mDefaultShaderTexTint = nullptr;

    std::vector<BufferDoubleCacheBase*> mVertexCaches; // by vertex type id, null: none
    BufferDoubleCache<IndexBuffer<unsigned short>>* mIndexCache16 = nullptr;
    BufferDoubleCache<IndexBuffer<unsigned int>>* mIndexCache32 = nullptr;

    std::vector<Buffer*> mBuffers;
    std::vector<Texture*> mTextures;
    std::vector<ShaderImpl*> mShaders;

private:
    struct DeferredDelete
    {
        void* object;
        void (*destroy)(void*);
    };
    template <typename T>
    static void DestroyAs(void* object)
    {
        delete static_cast<T*>(object);
    }
    std::vector<DeferredDelete> mDeferredDeletes;
};

template <typename T>
void Render::DeleteAfterReplay(T* object)
{
    if (!object)
        return;
    if (!HasUnreplayedCommands()) {
        delete object;
        return;
    }
    mDeferredDeletes.push_back(DeferredDelete{object, &DestroyAs<T>});
}

// Deletes a GPU object through its renderer (see DeleteAfterReplay), or at
// once when it has none.
void DeleteGpuObject(Texture* texture);
void DeleteGpuObject(Buffer* buffer);
void DeleteGpuObject(ShaderImpl* program);

} // namespace render
