/*
 * A render back end that draws nothing: it keeps buffers and textures in plain memory and turns
 * device calls into lines of text. The Do methods and the shader variables write to mReplay
 * through Log, which can also fail a chosen line. Deletions, program switches and state resets go
 * to mEvents, a list shared with the resources. Decode reads the command buffer without executing
 * it and prints the commands in the same wording, so what was recorded can be compared with what
 * was replayed. Label gives objects stable names in both, in place of addresses that change from
 * run to run.
 */
#include "RecordingRender.h"

#include <cstdio>
#include <cstring>
#include <sstream>

#include "base/MemoryStream.h"
#include "render/CommandBuffer.h"
#include "render/VertexTypes.h"

namespace testing_render {

// These sources hold nothing but uniform declarations, because ParseUniforms is their only reader
// and skips other lines.
const char* const GEOM_VS = "uniform mat4 Proj;\n";
const char* const TEXTURED_VS = "uniform mat4 Proj;\n";
const char* const TEXTURED_PS = "uniform sampler2D TextureSampler;\n";

namespace {

// %g keeps six significant digits and drops trailing zeros, so 1.0f prints as "1" and 0.5f as
// "0.5". Recorded and replayed values both pass through here, which keeps their text comparable.
std::string Num(float v)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", v);
    return text;
}

// A resource created without an event list is allowed; its lines are dropped.
void Note(const Events& events, const std::string& line)
{
    if (events)
        events->push_back(line);
}

// Back-end variables log their applies into the replay log.
class CpuScalarVar : public render::ShaderScalarVariableImpl
{
public:
    CpuScalarVar(RecordingRender* owner, const std::string& name) : mOwner(owner), mName(name) {}

    // The result of Log is passed on, so a failure set through mFailReplayAt can strike while a
    // variable is applied, not only in a Do method.
    ZUResultEnum ApplyToShader(float v) override { return mOwner->Log("Apply " + mName + "=" + Num(v)); }
    ZUResultEnum ApplyToShader(const math::Point2<float>& v) override
    {
        return mOwner->Log("Apply " + mName + "=(" + Num(v.x) + "," + Num(v.y) + ")");
    }
    ZUResultEnum ApplyToShader(const math::Point3& v) override
    {
        return mOwner->Log("Apply " + mName + "=(" + Num(v.x) + "," + Num(v.y) + "," + Num(v.z) + ")");
    }
    ZUResultEnum ApplyToShader(const math::Point4& v) override
    {
        return mOwner->Log("Apply " + mName + "=(" + Num(v.x) + "," + Num(v.y) + "," + Num(v.z) + "," + Num(v.w) + ")");
    }
    // Logs which matrix it was and the first element it held at the moment of applying. For Proj
    // pointing at the matrix named "screen", with 0.5 as first element, the line is "Apply
    // Proj=screen[0.5]"; an unnamed matrix shows as "?".
    ZUResultEnum ApplyToShader(const math::Matrix4& m) override
    {
        return mOwner->Log("Apply " + mName + "=" + mOwner->Label(&m) + "[" + Num(m.m[0]) + "]");
    }

    RecordingRender* mOwner;
    std::string mName;
};

class CpuTextureVar : public render::ShaderTextureVariableImpl
{
public:
    CpuTextureVar(RecordingRender* owner, const std::string& name) : mOwner(owner), mName(name) {}

    ZUResultEnum ApplyToShader(render::Texture* texture) override
    {
        return mOwner->Log("Apply " + mName + "=" + mOwner->Label(texture));
    }

    RecordingRender* mOwner;
    std::string mName;
};

// Expects one declaration a line, with the name as third word: "uniform mat4 Proj;" puts "Proj"
// into scalars, and a sampler2D goes into samplers. Names are added to the sets passed in, so a
// uniform declared in both stages counts once.
void ParseUniforms(const std::string& source, std::set<std::string>& scalars, std::set<std::string>& samplers)
{
    std::istringstream in(source);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string keyword, type, name;
        words >> keyword >> type >> name;
        // Blank lines and lines of fewer than three words leave the name empty and are passed
        // over.
        if (keyword != "uniform" || name.empty())
            continue;
        if (name.back() == ';')
            name.pop_back();
        (type == "sampler2D" ? samplers : scalars).insert(name);
    }
}

} // namespace

// The buffer holds its own reference to the event list, so the deletion can be noted even while
// the renderer is being torn down.
CpuVertexBuffer::~CpuVertexBuffer()
{
    Note(mEvents, "delete " + mLabel);
}

// Allocates zeroed storage of stride times count, so a stride of 24 and 4 vertices give 96 bytes.
// The cast widens the product to size_t before it is formed.
ZUResultEnum CpuVertexBuffer::Create(const render::tagVertexTypeInfo& type, unsigned count, bool dynamic)
{
    mVertexTypeId = type.mTypeId;
    mElementSize = type.mStride;
    mElementCount = count;
    mDynamic = dynamic;
    mStorage.assign(static_cast<size_t>(type.mStride) * count, 0);
    return 0;
}

// A second lock without an unlock fails, as does any lock while mFailLock is set, and neither
// changes the buffer. With mMapNull the lock succeeds but hands out a null pointer, so callers can
// be tested against a mapping that yields no memory.
ZUResultEnum CpuVertexBuffer::Lock()
{
    if (mLocked || mFailLock)
        return 1;
    mLocked = true;
    mData = mMapNull ? nullptr : mStorage.data();
    // Writing starts over at the front, but the old bytes stay in mStorage until overwritten. The
    // counter below takes successful locks only.
    mUsed = 0;
    ++mLockCount;
    return 0;
}

// Fails when there is no lock to end. Afterwards mData is null, so the storage can be reached
// through it only between Lock and UnLock.
ZUResultEnum CpuVertexBuffer::UnLock()
{
    if (!mLocked)
        return 1;
    mLocked = false;
    mData = nullptr;
    mUsed = 0;
    return 0;
}

CpuIndexBuffer::~CpuIndexBuffer()
{
    Note(mEvents, "delete " + mLabel);
}

ZUResultEnum CpuIndexBuffer::Create(unsigned indexSize, unsigned count, bool dynamic)
{
    mElementSize = indexSize;
    mElementCount = count;
    mDynamic = dynamic;
    mStorage.assign(static_cast<size_t>(indexSize) * count, 0);
    return 0;
}

// Follows the same rules as the vertex buffer's lock, but without switches to make it fail or map
// to null.
ZUResultEnum CpuIndexBuffer::Lock()
{
    if (mLocked)
        return 1;
    mLocked = true;
    mData = mStorage.data();
    mUsed = 0;
    ++mLockCount;
    return 0;
}

ZUResultEnum CpuIndexBuffer::UnLock()
{
    if (!mLocked)
        return 1;
    mLocked = false;
    mData = nullptr;
    mUsed = 0;
    return 0;
}

CpuTexture::~CpuTexture()
{
    Note(mEvents, "delete " + mLabel);
}

// An empty size is refused before anything is changed, so a failed call leaves the earlier size
// and pixels in place. Otherwise one zeroed element is kept for each pixel.
ZUResultEnum CpuTexture::InitRenderTarget(unsigned width, unsigned height)
{
    if (width == 0 || height == 0)
        return 1;
    mWidth = width;
    mHeight = height;
    mPixels.assign(static_cast<size_t>(width) * height, 0);
    return 0;
}

ZUResultEnum CpuTexture::InitDynamicTexture(unsigned width, unsigned height)
{
    return InitRenderTarget(width, height);
}

// Both stages feed the same two sets. These decide later which variable names the program admits
// to having.
CpuProgram::CpuProgram(RecordingRender* render, const std::string& vertexSource, const std::string& pixelSource)
    : ShaderImpl(render),
      mOwner(render),
      mVertexSource(vertexSource),
      mPixelSource(pixelSource)
{
    ParseUniforms(vertexSource, mScalars, mSamplers);
    ParseUniforms(pixelSource, mScalars, mSamplers);
}

CpuProgram::~CpuProgram()
{
    Note(mEvents, "delete " + mLabel);
}

ZUResultEnum CpuProgram::InitVolatileData()
{
    SetAllVariablesChanged();
    return 0;
}

ZUResultEnum CpuProgram::OnSet()
{
    Note(mEvents, "OnSet " + mLabel);
    return 0;
}

// Variables are marked changed when the program goes out of use, not when it comes in; OnSet only
// leaves its line.
ZUResultEnum CpuProgram::OnUnset()
{
    Note(mEvents, "OnUnset " + mLabel);
    SetAllVariablesChanged();
    return 0;
}

// A name that neither source declares gives null, the way a program reports a variable it does not
// have. The shader type is ignored because the stages share one set. The new object is handed over
// to the caller.
render::ShaderScalarVariableImpl* CpuProgram::CreateScalarVariableImplByName(const std::string& name,
                                                                             render::EShaderType)
{
    return mScalars.count(name) ? new CpuScalarVar(mOwner, name) : nullptr;
}

render::ShaderTextureVariableImpl* CpuProgram::CreateTextureVariableImplByName(const std::string& name)
{
    return mSamplers.count(name) ? new CpuTextureVar(mOwner, name) : nullptr;
}

// One switch sets three policies together: resetting state when a scene begins, and reapplying
// state and scissor when the target changes. The projection is named by its address, so a recorded
// pointer to it reads as "screen".
RecordingRender::RecordingRender(bool likeOpenGL) : mEvents(std::make_shared<std::vector<std::string>>())
{
    mResetStateOnBeginScene = likeOpenGL;
    mReapplyStateOnTargetChange = likeOpenGL;
    mReapplyScissorOnTargetChange = likeOpenGL;
    Name(&mProjection, "screen");
}

// Resources are released here while this object is still whole. Once this body ends its own
// members are destroyed, and virtual calls would resolve to the base class.
RecordingRender::~RecordingRender()
{
    UnloadResources();
}

ZUResultEnum RecordingRender::Init(unsigned width, unsigned height)
{
    render::RenderInitParam param;
    param.mWidth = width;
    param.mHeight = height;
    param.mBuildOrthoProjection = true;
    return InitRender(nullptr, param);
}

// Labels follow creation order: "tex0", "tex1" and so on. The texture has no pixels until one of
// its Init methods is called.
ZUResultEnum RecordingRender::CreateTexture(render::Texture*& out)
{
    CpuTexture* texture = new CpuTexture(this);
    texture->mLabel = "tex" + std::to_string(mTextureCount++);
    texture->mEvents = mEvents;
    out = texture;
    return 0;
}

// Stands in for compiling: a vertex source containing "#error" fails, and mFailCreateProgram fails
// whatever the source. On failure out is left untouched.
ZUResultEnum RecordingRender::MakeProgram(const std::string& label, const std::string& vs, const std::string& ps,
                                          render::ShaderImpl*& out)
{
    if (mFailCreateProgram || vs.find("#error") != std::string::npos)
        return 1;
    CpuProgram* program = new CpuProgram(this, vs, ps);
    program->mLabel = label;
    program->mEvents = mEvents;
    out = program;
    return 0;
}

ZUResultEnum RecordingRender::CreateShaderImpl(const std::string& vertexSource, const std::string& pixelSource,
                                               render::ShaderImpl*& out)
{
    // The number is used up before the program is made, so a failed creation leaves a gap: if
    // "prog0" fails, the next one is "prog1".
    return MakeProgram("prog" + std::to_string(mProgramCount++), vertexSource, pixelSource, out);
}

ZUResultEnum RecordingRender::CreateShaderDefaultGeomImpl(render::ShaderImpl*& out)
{
    return MakeProgram("geom", GEOM_VS, "", out);
}

// This program and the tint one are built from the same sources, so only their labels tell them
// apart in the logs.
ZUResultEnum RecordingRender::CreateShaderDefaultTexMultImpl(render::ShaderImpl*& out)
{
    return MakeProgram("mult", TEXTURED_VS, TEXTURED_PS, out);
}

ZUResultEnum RecordingRender::CreateShaderDefaultTexTintImpl(render::ShaderImpl*& out)
{
    return MakeProgram("tint", TEXTURED_VS, TEXTURED_PS, out);
}

ZUResultEnum RecordingRender::CreateVertexBufferImpl(const render::tagVertexTypeInfo& type, unsigned count,
                                                     bool dynamic, render::VertexBufferImpl*& out)
{
    // mVertexBuffersLeft is a budget: 0 refuses, a positive value counts down, and a negative one
    // sets no limit. With 2, two buffers are created and the third call fails. A refusal uses up
    // no label number.
    if (mFailCreateVertexBuffer || mVertexBuffersLeft == 0)
        return 1;
    if (mVertexBuffersLeft > 0)
        --mVertexBuffersLeft;
    CpuVertexBuffer* buffer = new CpuVertexBuffer(this);
    buffer->mLabel = "vb" + std::to_string(mVertexBufferCount++);
    buffer->mEvents = mEvents;
    buffer->Create(type, count, dynamic);
    mLastVertexBuffer = buffer;
    out = buffer;
    return 0;
}

// Index buffers are numbered apart from vertex buffers and have no switch to make their creation
// fail.
ZUResultEnum RecordingRender::CreateIndexBufferImpl(unsigned indexSize, unsigned count, bool dynamic,
                                                    render::IndexBufferImpl*& out)
{
    CpuIndexBuffer* buffer = new CpuIndexBuffer(this);
    buffer->mLabel = "ib" + std::to_string(mIndexBufferCount++);
    buffer->mEvents = mEvents;
    buffer->Create(indexSize, count, dynamic);
    out = buffer;
    return 0;
}

// Names given by hand come first, then the labels of registered resources. Whatever is in those
// lists must also derive from Labelled, which the casts reach sideways from the render base
// classes.
std::string RecordingRender::Label(const void* object) const
{
    if (!object)
        return "null";
    const auto named = mExtraNames.find(object);
    if (named != mExtraNames.end())
        return named->second;
    // Only live, registered objects are looked into; a stale pointer is
    // compared, never followed.
    for (render::Buffer* buffer : mBuffers)
        if (buffer == object)
            return dynamic_cast<const Labelled*>(buffer)->mLabel;
    for (render::Texture* texture : mTextures)
        if (texture == object)
            return dynamic_cast<const Labelled*>(texture)->mLabel;
    for (render::ShaderImpl* program : mShaders)
        if (program == object)
            return dynamic_cast<const Labelled*>(program)->mLabel;
    // Reached for an unnamed matrix, or for an object that was deleted while a command still holds
    // its address.
    return "?";
}

// The line is stored even when it is the one that fails, so the log shows where a replay broke.
// Indices start at 0: with mFailReplayAt at 2, the third line returns 1 and the others return 0.
ZUResultEnum RecordingRender::Log(const std::string& line)
{
    const int index = static_cast<int>(mReplay.size());
    mReplay.push_back(line);
    return index == mFailReplayAt ? 1 : 0;
}

ZUResultEnum RecordingRender::DoClear(unsigned flags, const render::Color& c, float depth, unsigned stencil)
{
    return Log("Clear " + std::to_string(flags) + " (" + Num(c.r) + "," + Num(c.g) + "," + Num(c.b) + "," + Num(c.a) +
               ") " + Num(depth) + " " + std::to_string(stencil));
}

// A null target means the back buffer and uses the same word that Decode prints for its separate
// command.
ZUResultEnum RecordingRender::DoSetRenderTarget(render::Texture* target)
{
    return Log(target ? "Target " + Label(target) : std::string("BackBuffer"));
}

ZUResultEnum RecordingRender::DoSetShader(render::ShaderImpl* program)
{
    return Log("Shader " + Label(program));
}

ZUResultEnum RecordingRender::DoSetVertexType(unsigned typeId)
{
    return Log("VertexType " + std::to_string(typeId));
}

ZUResultEnum RecordingRender::DoSetVertexBuffer(render::VertexBufferImpl* buffer)
{
    return Log("VertexBuffer " + Label(buffer));
}

ZUResultEnum RecordingRender::DoSetIndexBuffer(render::IndexBufferImpl* buffer)
{
    return Log("IndexBuffer " + Label(buffer));
}

ZUResultEnum RecordingRender::DoSetBlend(render::EBlendType blend)
{
    return Log("Blend " + std::to_string(blend));
}

ZUResultEnum RecordingRender::DoEnableScissor(bool enable)
{
    return Log(std::string("Scissor ") + (enable ? "1" : "0"));
}

ZUResultEnum RecordingRender::DoSetScissorRect(const math::Rect<int>& r)
{
    return Log("ScissorRect " + std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.width) + " " +
               std::to_string(r.height));
}

// The write flag is printed only while the test is on: "Depth 1 0" is a test without writes, and
// "Depth 0" stands alone. Decode follows the same form.
ZUResultEnum RecordingRender::DoEnableZBuffer(bool enable, bool write)
{
    return Log(enable ? std::string("Depth 1 ") + (write ? "1" : "0") : std::string("Depth 0"));
}

// The last number counts primitives, not vertices.
ZUResultEnum RecordingRender::DoDraw(render::EPrimitiveType type, unsigned startVertex, unsigned primitiveCount)
{
    return Log("Draw " + std::to_string(type) + " " + std::to_string(startVertex) + " " +
               std::to_string(primitiveCount));
}

ZUResultEnum RecordingRender::DoDrawIndexed(render::EPrimitiveType type, unsigned indexSize, unsigned startIndex,
                                            unsigned primitiveCount, unsigned minVertex, unsigned vertexCount)
{
    return Log("DrawIndexed " + std::to_string(type) + " " + std::to_string(indexSize) + " " +
               std::to_string(startIndex) + " " + std::to_string(primitiveCount) + " " + std::to_string(minVertex) +
               " " + std::to_string(vertexCount));
}

// Goes to the events and not to the replay log, so a reset does not shift the line numbers that
// mFailReplayAt counts.
ZUResultEnum RecordingRender::DoResetRenderState()
{
    Note(mEvents, "ResetRenderState");
    return 0;
}

namespace {

// Reads the recorded bytes in order through the stream's own field reader;
// running short stops the decoding.
class Reader
{
public:
    Reader(const unsigned char* data, size_t size) : mStream(data, size) {}

    template <typename T>
    bool Take(T& value)
    {
        return render::detail::ReadValue(&mStream, value) == 0;
    }
    bool AtEnd() { return mStream.IsEndOfStream(); }

private:
    base::MemoryStream mStream;
};

} // namespace

// Turns the recorded commands into one line each, stopping at the end-of-frame mark, at the end of
// the data or at the first command cut short. The reading is done through a separate stream, so
// the buffer's own position does not move.
std::vector<std::string> RecordingRender::Decode()
{
    render::CommandBuffer& buffer = GetCommandBuffer();
    const unsigned position = buffer.GetPosition();
    // A position other than 0 marks how many bytes to read; at 0 the buffer's whole size is taken.
    Reader in(buffer.GetData(), position != 0 ? position : buffer.GetSize());
    std::vector<std::string> lines;
    while (!in.AtEnd()) {
        unsigned code = 0;
        // Fewer bytes than a command code end the decoding without a line of their own.
        if (!in.Take(code))
            break;
        std::ostringstream line;
        bool ok = true;
        switch (code) {
        case render::detail::RC_CLEAR: {
            unsigned flags = 0, stencil = 0;
            float c[4] = {}, depth = 0;
            // && works from left to right, so this chain is also the order in which the fields are
            // read. It stops at the first missing one, and those after it print as their initial
            // zeros.
            ok = in.Take(flags) && in.Take(c[0]) && in.Take(c[1]) && in.Take(c[2]) && in.Take(c[3]) && in.Take(depth) &&
                 in.Take(stencil);
            line << "Clear " << flags << " (" << Num(c[0]) << "," << Num(c[1]) << "," << Num(c[2]) << "," << Num(c[3])
                 << ") " << Num(depth) << " " << stencil;
            break;
        }
        case render::detail::RC_BEGIN_SCENE: line << "BeginScene"; break;
        case render::detail::RC_END_SCENE: line << "EndScene"; break;
        case render::detail::RC_PRESENT: line << "Present"; break;
        case render::detail::RC_SET_TARGET: {
            const void* p = nullptr;
            ok = in.Take(p);
            line << "Target " << Label(p);
            break;
        }
        case render::detail::RC_SET_BACK_BUFFER: line << "BackBuffer"; break;
        case render::detail::RC_SET_SHADER: {
            const void* p = nullptr;
            ok = in.Take(p);
            line << "Shader " << Label(p);
            break;
        }
        // The command holds a program, a count, and for each variable an index byte followed by
        // its value. One matrix variable gives, for example, "Vars geom 0:Proj=screen".
        case render::detail::RC_SHADER_VARIABLES: {
            const void* p = nullptr;
            unsigned char count = 0;
            ok = in.Take(p) && in.Take(count);
            line << "Vars " << Label(p);
            render::ShaderImpl* program = nullptr;
            // The recorded address is matched against the live programs first, because the program
            // found is then used to look up its variables.
            for (render::ShaderImpl* live : mShaders)
                if (live == p)
                    program = live;
            for (unsigned i = 0; ok && program && i < count; ++i) {
                unsigned char index = 0;
                // The index comes from the recorded bytes, so it is checked before it selects a
                // variable.
                ok = in.Take(index) && index < program->mVariables.size();
                if (!ok)
                    break;
                render::ShaderVariable* variable = program->mVariables[index];
                line << " " << int(index) << ":";
                // The stream does not say how long a value is; the variable's type does. Matrices
                // and textures are stored as pointers and a Point4 as four floats in place, so
                // reading the wrong kind would misplace what follows.
                if (auto* m = dynamic_cast<render::ShaderScalarPointer<math::Matrix4, true>*>(variable)) {
                    const void* target = nullptr;
                    ok = in.Take(target);
                    // The cast holds because the variable's back end was made by
                    // CreateScalarVariableImplByName, which creates only CpuScalarVar objects.
                    line << static_cast<CpuScalarVar*>(m->mVarImpl)->mName << "=" << Label(target);
                } else if (auto* t = dynamic_cast<render::ShaderTextureVariable<true>*>(variable)) {
                    const void* target = nullptr;
                    ok = in.Take(target);
                    line << static_cast<CpuTextureVar*>(t->mVarImpl)->mName << "=" << Label(target);
                } else if (auto* v = dynamic_cast<render::ShaderScalarVariable<math::Point4, true>*>(variable)) {
                    float f[4] = {};
                    ok = in.Take(f[0]) && in.Take(f[1]) && in.Take(f[2]) && in.Take(f[3]);
                    line << static_cast<CpuScalarVar*>(v->mVarImpl)->mName << "=(" << Num(f[0]) << "," << Num(f[1])
                         << "," << Num(f[2]) << "," << Num(f[3]) << ")";
                } else {
                    // The value's length is unknown for other types, so decoding cannot go on past
                    // it.
                    ok = false;
                }
            }
            break;
        }
        case render::detail::RC_VERTEX_TYPE: {
            unsigned id = 0;
            ok = in.Take(id);
            line << "VertexType " << id;
            break;
        }
        case render::detail::RC_VERTEX_BUFFER:
        case render::detail::RC_INDEX_BUFFER: {
            const void* p = nullptr;
            ok = in.Take(p);
            line << (code == render::detail::RC_VERTEX_BUFFER ? "VertexBuffer " : "IndexBuffer ") << Label(p);
            break;
        }
        case render::detail::RC_BLEND: {
            unsigned blend = 0;
            ok = in.Take(blend);
            line << "Blend " << blend;
            break;
        }
        case render::detail::RC_SCISSOR_ENABLE: {
            unsigned char enable = 0;
            ok = in.Take(enable);
            line << "Scissor " << int(enable);
            break;
        }
        case render::detail::RC_SCISSOR_RECT: {
            int r[4] = {};
            ok = in.Take(r[0]) && in.Take(r[1]) && in.Take(r[2]) && in.Take(r[3]);
            line << "ScissorRect " << r[0] << " " << r[1] << " " << r[2] << " " << r[3];
            break;
        }
        case render::detail::RC_DEPTH: {
            unsigned char test = 0, write = 0;
            ok = in.Take(test);
            line << "Depth " << int(test);
            // The write byte is present only when the test is on. Reading it regardless would
            // swallow the first byte of the next command.
            if (ok && test) {
                ok = in.Take(write);
                line << " " << int(write);
            }
            break;
        }
        case render::detail::RC_DRAW: {
            unsigned v[3] = {};
            ok = in.Take(v[0]) && in.Take(v[1]) && in.Take(v[2]);
            line << "Draw " << v[0] << " " << v[1] << " " << v[2];
            break;
        }
        // The six numbers are printed in the order DoDrawIndexed uses: type, index size, first
        // index, primitive count, lowest vertex and vertex count.
        case render::detail::RC_DRAW_INDEXED: {
            unsigned v[6] = {};
            ok = in.Take(v[0]) && in.Take(v[1]) && in.Take(v[2]) && in.Take(v[3]) && in.Take(v[4]) && in.Take(v[5]);
            line << "DrawIndexed " << v[0] << " " << v[1] << " " << v[2] << " " << v[3] << " " << v[4] << " " << v[5];
            break;
        }
        // Returns at once, so bytes after the mark are not decoded.
        case render::detail::RC_END_OF_FRAME: lines.push_back("EndOfFrame"); return lines;
        default: line << "Unknown " << code; break;
        }
        // A command cut short still gets its line, with the fields read so far and this mark at
        // the end.
        if (!ok)
            line << " <short>";
        lines.push_back(line.str());
        // This break stands outside the switch and so leaves the loop; the ones in the cases above
        // only end their case.
        if (!ok)
            break;
    }
    return lines;
}

} // namespace testing_render
