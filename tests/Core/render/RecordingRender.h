#pragma once
// A back end without a GPU: buffers, textures and programs live in CPU
// memory, every replay operation appends one line to a log, and the
// recorded stream can be decoded into lines of the same form. Objects are
// named in creation order (vb0, ib0, tex0; the built-in programs geom, mult
// and tint; other programs prog0, ...), so logs read without pointers.
//
// By default it asks for what the OpenGL back end asks for: a state reset at
// each scene start, and all state re-emitted on a target switch; a program
// that stops being current marks its variables changed.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "render/Buffer.h"
#include "render/Render.h"
#include "render/ShaderImpl.h"
#include "render/Texture.h"

namespace testing_render {

using Events = std::shared_ptr<std::vector<std::string>>;

// What every CPU object carries: its name and the shared event list where
// its deletion is noted.
struct Labelled
{
    virtual ~Labelled() = default;
    std::string mLabel;
    Events mEvents;
};

class CpuVertexBuffer : public render::VertexBufferImpl, public Labelled
{
public:
    explicit CpuVertexBuffer(render::Render* render) : VertexBufferImpl(render) {}
    ~CpuVertexBuffer() override;

    ZUResultEnum Create(const render::tagVertexTypeInfo& type, unsigned count, bool dynamic) override;
    ZUResultEnum Lock() override;
    ZUResultEnum UnLock() override;
    ZUResultEnum InitVolatileData() override { return 0; }
    ZUResultEnum FreeVolatileData() override { return 0; }
    ZUResultEnum CheckPointerIsValid() override { return mLocked ? 0 : 1; }

    std::vector<unsigned char> mStorage;
    bool mDynamic = false;
    int mLockCount = 0;
    bool mFailLock = false; // Lock fails
    bool mMapNull = false;  // Lock "succeeds" without memory, as a failed map may
};

class CpuIndexBuffer : public render::IndexBufferImpl, public Labelled
{
public:
    explicit CpuIndexBuffer(render::Render* render) : IndexBufferImpl(render) {}
    ~CpuIndexBuffer() override;

    ZUResultEnum Create(unsigned indexSize, unsigned count, bool dynamic) override;
    ZUResultEnum Lock() override;
    ZUResultEnum UnLock() override;
    ZUResultEnum InitVolatileData() override { return 0; }
    ZUResultEnum FreeVolatileData() override { return 0; }
    ZUResultEnum CheckPointerIsValid() override { return mLocked ? 0 : 1; }

    std::vector<unsigned char> mStorage;
    bool mDynamic = false;
    int mLockCount = 0;
};

class CpuTexture : public render::Texture, public Labelled
{
public:
    explicit CpuTexture(render::Render* render) : Texture(render) {}
    ~CpuTexture() override;

    ZUResultEnum InitFromImageData(render::ImageData*) override { return 1; }
    ZUResultEnum InitRenderTarget(unsigned width, unsigned height) override;
    ZUResultEnum InitDynamicTexture(unsigned width, unsigned height) override;
    bool IsPixelVisible(int, int) override { return false; }
    ZUResultEnum InitVolatileData() override { return 0; }
    ZUResultEnum FreeVolatileData() override { return 0; }
    bool IsDynamicTextureLockable() const override { return false; }
    ZUResultEnum LockDynamicTexture(unsigned&, unsigned&, unsigned*&) override { return 1; }
    ZUResultEnum UnlockDynamicTexture() override { return 1; }
    ZUResultEnum SetDynamicTextureData(unsigned*) override { return 1; }

    std::vector<unsigned> mPixels;
};

class RecordingRender;

// A program whose uniforms are the "uniform <type> <name>;" lines of its
// two sources; samplers are the uniforms of type sampler2D.
class CpuProgram : public render::ShaderImpl, public Labelled
{
public:
    CpuProgram(RecordingRender* render, const std::string& vertexSource, const std::string& pixelSource);
    ~CpuProgram() override;

    ZUResultEnum InitVolatileData() override;
    ZUResultEnum FreeVolatileData() override { return 0; }
    ZUResultEnum OnSet() override;
    ZUResultEnum OnUnset() override;
    render::ShaderScalarVariableImpl* CreateScalarVariableImplByName(const std::string& name,
                                                                    render::EShaderType stage) override;
    render::ShaderTextureVariableImpl* CreateTextureVariableImplByName(const std::string& name) override;

    RecordingRender* mOwner;
    std::string mVertexSource;
    std::string mPixelSource;
    std::set<std::string> mScalars;
    std::set<std::string> mSamplers;
};

class RecordingRender : public render::Render
{
public:
    explicit RecordingRender(bool likeOpenGL = true);
    ~RecordingRender() override;

    // InitRender with a 1024 x 768 orthographic back buffer by default.
    ZUResultEnum Init(unsigned width = 1024, unsigned height = 768);

    ZUResultEnum PrepareSwitchScreenMode() override { return 0; }
    ZUResultEnum SwitchScreenMode(const render::RenderInitParam&) override { return 0; }
    ZUResultEnum CreateTexture(render::Texture*& out) override;
    ZUResultEnum CreateShaderImpl(const std::string& vertexSource, const std::string& pixelSource,
                                  render::ShaderImpl*& out) override;
    ZUResultEnum CreateShaderDefaultGeomImpl(render::ShaderImpl*& out) override;
    ZUResultEnum CreateShaderDefaultTexMultImpl(render::ShaderImpl*& out) override;
    ZUResultEnum CreateShaderDefaultTexTintImpl(render::ShaderImpl*& out) override;
    ZUResultEnum CreateVertexBufferImpl(const render::tagVertexTypeInfo& type, unsigned count, bool dynamic,
                                        render::VertexBufferImpl*& out) override;
    ZUResultEnum CreateIndexBufferImpl(unsigned indexSize, unsigned count, bool dynamic,
                                       render::IndexBufferImpl*& out) override;

    // The name of a recorded pointer: a CPU object's label, a name given
    // with Name(), "null", or "?".
    std::string Label(const void* object) const;
    void Name(const void* object, const std::string& name) { mExtraNames[object] = name; }

    // The recorded stream from the start up to the current position, or,
    // after a replay, up to and including its end-of-frame code.
    std::vector<std::string> Decode();

    using Render::ApplyRenderStateChanges;
    using Render::DoConvertScissorRect;
    using Render::DrawBatch;

    std::vector<std::string> mReplay; // one line per replay operation
    Events mEvents;                   // OnSet/OnUnset, resets, deletions
    bool mDeviceOk = true;
    int mFailReplayAt = -1; // the replay operation with this index fails
    bool mFailCreateProgram = false;
    bool mFailCreateVertexBuffer = false;
    int mVertexBuffersLeft = -1; // creations allowed before failing; -1 no limit
    CpuVertexBuffer* mLastVertexBuffer = nullptr;

protected:
    bool DoCheckDevice() override { return mDeviceOk; }
    ZUResultEnum DoClear(unsigned flags, const render::Color& color, float depth, unsigned stencil) override;
    ZUResultEnum DoBeginScene() override { return Log("BeginScene"); }
    ZUResultEnum DoEndScene() override { return Log("EndScene"); }
    ZUResultEnum DoPresent() override { return Log("Present"); }
    ZUResultEnum DoSetRenderTarget(render::Texture* target) override;
    ZUResultEnum DoSetShader(render::ShaderImpl* program) override;
    ZUResultEnum DoSetVertexType(unsigned typeId) override;
    ZUResultEnum DoSetVertexBuffer(render::VertexBufferImpl* buffer) override;
    ZUResultEnum DoSetIndexBuffer(render::IndexBufferImpl* buffer) override;
    ZUResultEnum DoSetBlend(render::EBlendType blend) override;
    ZUResultEnum DoEnableScissor(bool enable) override;
    ZUResultEnum DoSetScissorRect(const math::Rect<int>& rect) override;
    ZUResultEnum DoEnableZBuffer(bool enable, bool write) override;
    ZUResultEnum DoDraw(render::EPrimitiveType type, unsigned startVertex, unsigned primitiveCount) override;
    ZUResultEnum DoDrawIndexed(render::EPrimitiveType type, unsigned indexSize, unsigned startIndex,
                               unsigned primitiveCount, unsigned minVertex, unsigned vertexCount) override;
    ZUResultEnum DoResetRenderState() override;

public:
    ZUResultEnum Log(const std::string& line);

private:
    friend class CpuProgram;
    ZUResultEnum MakeProgram(const std::string& label, const std::string& vs, const std::string& ps,
                             render::ShaderImpl*& out);

    std::map<const void*, std::string> mExtraNames;
    int mVertexBufferCount = 0;
    int mIndexBufferCount = 0;
    int mTextureCount = 0;
    int mProgramCount = 0;
};

// Sources of the built-in programs, as far as their uniforms go.
extern const char* const GEOM_VS;
extern const char* const TEXTURED_VS;
extern const char* const TEXTURED_PS;

} // namespace testing_render
