/*
 * Sets up and tears down the device-independent renderer, and keeps the state that coming draws
 * ask for. InitRender makes the default shaders, the vertex and index caches and the starting
 * states; the setters then change mNewState and raise mStateDirty only when a value differs. The
 * registries hold plain pointers to live GPU objects, and removing an object also clears it from
 * the states and the draw window. Deletion through DeleteGpuObject waits while recorded commands
 * may still name the object, and FlushDeferredDeletes carries out what waited.
 */
#include "render/Render.h"

#include <algorithm>
#include <cmath>

#include "Resource/ResPtr.h"
#include "base/Log.h"
#include "base/Owned.h"
#include "math/Truncate.h"
#include "render/Buffer.h"
#include "render/BufferCache.h"
#include "render/Shader.h"
#include "render/ShaderImpl.h"
#include "render/Texture.h"

namespace render {

namespace {

// A renderer that does not start says what it could not make.
ZUResultEnum Refused(const wchar_t* what, ZUResultEnum result)
{
    LOG_LINE(L"Renderer: %s could not be made (code %d); the renderer does not start") % std::wstring(what) %
        int(result);
    return result;
}

// Erasing keeps the order of the rest, which the registries promise to be creation order. An
// object that is not in the list changes nothing.
template <typename T>
void RemoveFirst(std::vector<T*>& list, const T* object)
{
    const auto it = std::find(list.begin(), list.end(), object);
    if (it != list.end())
        list.erase(it);
}

} // namespace

Render::Render() = default;

Render::~Render()
{
    // A back end's destructor has normally run this already, while its device lived. The second
    // run finds the index caches and default shaders null and passes over them.
    UnloadResources();
    // Whatever still lives must not reach the freed registries.
    for (Buffer* buffer : mBuffers)
        buffer->mRender = nullptr;
    // With mRender null, DeleteGpuObject later deletes the object at once instead of queueing it
    // here.
    for (Texture* texture : mTextures)
        texture->mRender = nullptr;
    for (ShaderImpl* program : mShaders)
        program->mRender = nullptr;
}

// Stops at the first thing that cannot be made and returns its code. What was made before that
// stays in the members, where UnloadResources finds it.
ZUResultEnum Render::InitRender(app::Window* /*window*/, const RenderInitParam& param)
{
    ShaderImpl* program = nullptr;
    ZUResultEnum result = CreateShaderDefaultGeomImpl(program);
    if (result != 0)
        return Refused(L"the default geometry shader", result);
    mDefaultShaderGeom = new Shader(program, this);
    mDefaultShaderGeom->SetupVars();

    program = nullptr;
    result = CreateShaderDefaultTexMultImpl(program);
    if (result != 0)
        return Refused(L"the default textured shader", result);
    mDefaultShaderTexMult = new ShaderTextured(program, this);
    mDefaultShaderTexMult->SetupVars();

    program = nullptr;
    result = CreateShaderDefaultTexTintImpl(program);
    if (result != 0)
        return Refused(L"the default tinted shader", result);
    mDefaultShaderTexTint = new ShaderTextured(program, this);
    mDefaultShaderTexTint->SetupVars();

    const std::vector<BufferDoubleCacheCreator*>& creators = GetBufferDoubleCacheCreatorCont().mCreators;
    const std::vector<tagVertexTypeInfo>& infos = GetVertexTypeInfoVec();
    // The table has an entry for each creator, so a vertex type id indexes it directly; ids
    // skipped below keep null.
    mVertexCaches.assign(creators.size(), nullptr);
    for (size_t id = 0; id < creators.size(); ++id) {
        if (id >= infos.size() || !creators[id])
            continue;
        const tagVertexTypeInfo& info = infos[id];
        // A format with both sizes zero asks for no cache.
        if (info.mCacheSize == 0 && info.mPieceSize == 0)
            continue;
        result = creators[id]->Create(this, info.mCacheSize, info.mPieceSize, mVertexCaches[id]);
        if (result != 0)
            return Refused(L"a vertex cache", result);
    }

    result =
        CreateBufferDoubleCache<IndexBuffer<unsigned short>>(INDEX16_CACHE_SIZE, INDEX16_PIECE_SIZE, mIndexCache16);
    if (result != 0)
        return Refused(L"the 16-bit index cache", result);
    if (mSupportIndex32) {
        result =
            CreateBufferDoubleCache<IndexBuffer<unsigned int>>(INDEX32_CACHE_SIZE, INDEX32_PIECE_SIZE, mIndexCache32);
        if (result != 0)
            return Refused(L"the 32-bit index cache", result);
    }

    if (param.mBuildOrthoProjection)
        BuildOrthoProjectionMatrix(static_cast<float>(param.mWidth), static_cast<float>(param.mHeight), false,
                                   mProjection);
    else
        mProjection = param.mProjection;

    // These come before DefaultState, which copies them into the target info of both states.
    mScreenScaleX = param.mScaleX;
    mScreenScaleY = param.mScaleY;
    mScreenOffsetX = param.mOffsetX;
    mScreenOffsetY = param.mOffsetY;
    mCurState = DefaultState();
    mNewState = DefaultState();
    return 0;
}

ZUResultEnum Render::BuildOrthoProjectionMatrix(float width, float height, bool /*forTarget*/, math::Matrix4& out)
{
    out.BuildProjectionMatrixOrtho2D(width, height, false, 0.0f);
    return 0;
}

// The base has no device state to reset; a back end overrides this when it has.
ZUResultEnum Render::DoResetRenderState()
{
    return 0;
}

// Uses the target of the new state, the one the next draw goes to. The offset moves the corner
// only: with scale 1.5 and offset 10, an x of 5 gives 17.5, stored as 17, and a width of 5 gives
// 7.5, stored as 7.
ZUResultEnum Render::DoConvertScissorRect(const math::Rect<float>& in, math::Rect<int>& out)
{
    const RenderState::RenderTargetInfo& t = mNewState.mTargetInfo;
    out.x = math::TruncToIntClamped(in.x * t.mScaleX + t.mOffsetX);
    out.y = math::TruncToIntClamped(in.y * t.mScaleY + t.mOffsetY);
    out.width = math::TruncToIntClamped(t.mScaleX * in.width);
    out.height = math::TruncToIntClamped(t.mScaleY * in.height);
    return 0;
}

void Render::UnloadResources()
{
    // What the window holds refers to the caches.
    mWindow.Clear();
    base::DeleteAll(mVertexCaches);
    delete mIndexCache16;
    mIndexCache16 = nullptr;
    delete mIndexCache32;
    mIndexCache32 = nullptr;

    // The members are cleared before the shaders are deleted, so the getters below return 1 from
    // here on rather than hand out a dying shader.
    Shader* defaults[] = {mDefaultShaderGeom, mDefaultShaderTexMult, mDefaultShaderTexTint};
    mDefaultShaderGeom = nullptr;
    mDefaultShaderTexMult = nullptr;
    mDefaultShaderTexTint = nullptr;
    for (Shader* shader : defaults) {
        if (!shader)
            continue;
        shader->UnLoad();
        delete shader;
    }
    // Comes last, since the deletions above may themselves queue GPU objects while commands are
    // still recorded.
    FlushDeferredDeletes();
}

// Returns 1 and leaves out as it was when there is no shader, before InitRender or after
// UnloadResources. The handle does not count, so the renderer stays the owner and the handle must
// not outlive it.
ZUResultEnum Render::GetDefaultShaderGeom(resource::ResPtr<Shader>& out)
{
    if (!mDefaultShaderGeom)
        return 1;
    out = resource::ResPtr<Shader>(mDefaultShaderGeom, nullptr);
    return 0;
}

ZUResultEnum Render::GetDefaultShaderTexMult(resource::ResPtr<ShaderTextured>& out)
{
    if (!mDefaultShaderTexMult)
        return 1;
    out = resource::ResPtr<ShaderTextured>(mDefaultShaderTexMult, nullptr);
    return 0;
}

ZUResultEnum Render::GetDefaultShaderTexTint(resource::ResPtr<ShaderTextured>& out)
{
    if (!mDefaultShaderTexTint)
        return 1;
    out = resource::ResPtr<ShaderTextured>(mDefaultShaderTexTint, nullptr);
    return 0;
}

// When the device is not ready, everything recorded, held or pending is dropped and the state
// starts afresh. The rewind has to precede FlushDeferredDeletes: only once the stream is empty
// does nothing recorded point to the queued objects.
bool Render::CheckDevice()
{
    if (DoCheckDevice())
        return true;
    // The dropped commands take the state they established with them.
    mCommandBuffer.Seek(0, base::SEEK_OFFSET_BEGIN);
    mWindow.Clear();
    // The pending draw has not been written yet, so rewinding the stream alone would leave it to
    // be written into the next frame.
    mBatchPrimitive = PRIMITIVE_NONE;
    mBatchCount = 0;
    // mCurState describes what the dropped commands would have set on the device, so it no longer
    // holds.
    ResetRenderState();
    FlushDeferredDeletes();
    return false;
}

RenderState::RenderTargetInfo Render::GetScreenTargetInfo() const
{
    RenderState::RenderTargetInfo info;
    info.mTarget = nullptr;
    info.mScaleX = mScreenScaleX;
    info.mScaleY = mScreenScaleY;
    info.mOffsetX = mScreenOffsetX;
    info.mOffsetY = mScreenOffsetY;
    return info;
}

RenderState Render::DefaultState() const
{
    RenderState state;
    state.mTargetInfo = GetScreenTargetInfo();
    return state;
}

void Render::SetRenderTargetInfo(const RenderState::RenderTargetInfo& info)
{
    if (info.mTarget == mNewState.mTargetInfo.mTarget)
        return;
    mNewState.mTargetInfo = info;
    mStateDirty = true;
}

void Render::SetRenderTargetFromExternalState(RenderState* state)
{
    if (state)
        SetRenderTargetInfo(state->mTargetInfo);
}

// Copies the fields that differ into the new state. The pointer is remembered, and the same one
// given again returns at once, so a caller that has changed the fields of that object in place
// must pass force for them to be seen.
ZUResultEnum Render::SetExternalState(RenderState* state, bool force)
{
    if (!state)
        return 1;
    if (state == mExternalState && !force)
        return 0;
    mExternalState = state;

    RenderState& n = mNewState;
    if (state->mTargetInfo.mTarget != n.mTargetInfo.mTarget) {
        n.mTargetInfo = state->mTargetInfo;
        mStateDirty = true;
    }
    if (state->mShader != n.mShader) {
        n.mShader = state->mShader;
        mStateDirty = true;
    }
    if (state->mVertexBuffer != n.mVertexBuffer) {
        n.mVertexBuffer = state->mVertexBuffer;
        mStateDirty = true;
    }
    if (state->mIndexBuffer != n.mIndexBuffer) {
        n.mIndexBuffer = state->mIndexBuffer;
        mStateDirty = true;
    }
    if (state->mBlend != n.mBlend) {
        n.mBlend = state->mBlend;
        mStateDirty = true;
    }
    if (state->mScissorEnable != n.mScissorEnable) {
        n.mScissorEnable = state->mScissorEnable;
        mStateDirty = true;
    }
    // The rectangle matters only while the scissor is on. With it off, the new state keeps its old
    // rectangle, and the comparison is made when a state turns the scissor on.
    if (state->mScissorEnable) {
        const math::Rect<float>& a = state->mScissorRect;
        const math::Rect<float>& b = n.mScissorRect;
        // Negated equality, so that a NaN counts as different.
        if (!(a.x == b.x) || !(a.y == b.y) || !(a.width == b.width) || !(a.height == b.height)) {
            n.mScissorRect = a;
            mStateDirty = true;
        }
    }
    if (state->mZEnable != n.mZEnable) {
        n.mZEnable = state->mZEnable;
        mStateDirty = true;
    }
    // Depth writing is likewise compared only when the depth buffer is on; a state with it off
    // leaves mZWrite alone and does not mark the state dirty for it.
    if (state->mZEnable && state->mZWrite != n.mZWrite) {
        n.mZWrite = state->mZWrite;
        mStateDirty = true;
    }
    return 0;
}

// Setting the program already wanted leaves the dirty flag alone, so repeated calls do not by
// themselves cause a state change between draws.
void Render::SetShaderImpl(ShaderImpl* program)
{
    if (mNewState.mShader == program)
        return;
    mNewState.mShader = program;
    mStateDirty = true;
}

void Render::SetVertexBufferImpl(VertexBufferImpl* buffer)
{
    if (mNewState.mVertexBuffer == buffer)
        return;
    mNewState.mVertexBuffer = buffer;
    mStateDirty = true;
}

void Render::SetIndexBufferImpl(IndexBufferImpl* buffer)
{
    if (mNewState.mIndexBuffer == buffer)
        return;
    mNewState.mIndexBuffer = buffer;
    mStateDirty = true;
}

void Render::SetBlendImpl(EBlendType blend)
{
    // The blend may now differ from the external state's. Forgetting that state makes the next
    // SetExternalState with the same pointer compare its fields again and bring its blend back.
    mExternalState = nullptr;
    if (mNewState.mBlend == blend)
        return;
    mNewState.mBlend = blend;
    mStateDirty = true;
}

// Puts both states back to the defaults and marks them dirty, because the two are then equal and a
// comparison alone would show nothing to do.
void Render::ResetRenderState()
{
    ResetCurNewState();
    mExternalState = nullptr;
    mLastTarget = nullptr;
    mStateDirty = true;
    DoResetRenderState();
}

void Render::ResetCurNewState()
{
    mCurState = DefaultState();
    mNewState = DefaultState();
}

void Render::AddBuffer(Buffer* buffer)
{
    mBuffers.push_back(buffer);
}

void Render::AddTexture(Texture* texture)
{
    mTextures.push_back(texture);
}

void Render::AddShader(ShaderImpl* program)
{
    mShaders.push_back(program);
}

// Leaving the registry is not enough: the states and the window may still hold the pointer, and
// the next flush would record it.
void Render::RemoveBuffer(Buffer* buffer)
{
    RemoveFirst(mBuffers, buffer);
    ForgetStateObject(buffer);
}

void Render::RemoveTexture(Texture* texture)
{
    RemoveFirst(mTextures, texture);
    ForgetStateObject(texture);
}

void Render::RemoveShader(ShaderImpl* program)
{
    RemoveFirst(mShaders, program);
    ForgetStateObject(program);
}

void Render::ForgetStateObject(const void* object)
{
    // The device may still be bound to a target that is going away: the
    // current and last recorded targets become one no texture can be, so
    // that the next flush writes a switch and re-emits what the back end asks.
    Texture* const unknownTarget = reinterpret_cast<Texture*>(&mLastTarget);
    bool changed = false;
    // Held draws that use it cannot be drawn any more.
    bool held = mWindow.mState.mTargetInfo.mTarget == object || mWindow.mState.mVertexBuffer == object ||
                mWindow.mState.mIndexBuffer == object;
    // The target and the buffers are common to the whole window, but each batch has its own
    // shader, so the batches are searched one by one.
    for (size_t b = 0; b < mWindow.GetBatchCount(); ++b)
        held = held || mWindow.GetBatch(b).shader == object;
    if (held && !mWindow.IsEmpty())
        mWindow.Clear();
    if (mVariableBlockShader == object)
        mVariableBlockShader = nullptr;
    if (mCurState.mTargetInfo.mTarget == object) {
        mCurState.mTargetInfo.mTarget = unknownTarget;
        changed = true;
    }
    // The new state says where the next draw goes, so it falls back to the back buffer, with the
    // screen's scale and offset, and not to the unknown target.
    if (mNewState.mTargetInfo.mTarget == object) {
        mNewState.mTargetInfo = GetScreenTargetInfo();
        changed = true;
    }
    if (mLastTarget == object) {
        mLastTarget = unknownTarget;
        changed = true;
    }
    // Both states are cleared, so a new object that happens to get the same address compares as
    // different from null and is bound again.
    for (RenderState* state : {&mCurState, &mNewState}) {
        if (state->mShader == object) {
            state->mShader = nullptr;
            changed = true;
        }
        if (state->mVertexBuffer == object) {
            state->mVertexBuffer = nullptr;
            changed = true;
        }
        if (state->mIndexBuffer == object) {
            state->mIndexBuffer = nullptr;
            changed = true;
        }
    }
    if (changed) {
        // A later object at the same address must not pass for this one.
        mExternalState = nullptr;
        mStateDirty = true;
    }
}

// The position is the number of bytes recorded since the last rewind; zero means no replay is due.
bool Render::HasUnreplayedCommands()
{
    return mCommandBuffer.GetPosition() != 0;
}

void Render::FlushDeferredDeletes()
{
    // Deleting may queue nothing new (nothing is recorded now), but take the
    // list first in case a destructor adds to it.
    while (!mDeferredDeletes.empty()) {
        // Swapping leaves the member empty, so an entry added by a destructor goes into a fresh
        // list instead of upsetting this loop; the outer loop then takes it in another pass.
        std::vector<DeferredDelete> pending;
        pending.swap(mDeferredDeletes);
        // Each entry carries the function made for the type it was queued with, since the object
        // pointer itself has lost its type.
        for (const DeferredDelete& entry : pending)
            entry.destroy(entry.object);
    }
}

// A null pointer falls through to a plain delete, which does nothing. A texture without a renderer
// has no queue to wait in and goes at once.
void DeleteGpuObject(Texture* texture)
{
    if (texture && texture->mRender)
        texture->mRender->DeleteAfterReplay(texture);
    else
        delete texture;
}

void DeleteGpuObject(Buffer* buffer)
{
    if (buffer && buffer->mRender)
        buffer->mRender->DeleteAfterReplay(buffer);
    else
        delete buffer;
}

// A program named in the recorded stream stays alive until the queue is flushed; with nothing
// recorded, DeleteAfterReplay deletes it immediately.
void DeleteGpuObject(ShaderImpl* program)
{
    if (program && program->mRender)
        program->mRender->DeleteAfterReplay(program);
    else
        delete program;
}

} // namespace render
