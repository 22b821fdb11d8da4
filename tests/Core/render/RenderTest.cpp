/*
 * Drives the renderer core through a CPU back end and checks start-up, render state, default
 * shaders and object lists. Each test makes its own RecordingRender, and most call Init first
 * because the built-in programs and caches come from it. The state tests share one pattern:
 * ApplyRenderStateChanges clears the dirty flag, a setter runs, and IsStateDirty shows whether it
 * changed anything. The ResourceManager is shared by the whole process, so counts of its entries
 * also depend on what other tests leave behind.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "RecordingRender.h"
#include "Resource/ResourceManager.h"
#include "render/BufferCache.h"
#include "render/Shader.h"

using namespace render;
using testing_render::CpuIndexBuffer;
using testing_render::CpuVertexBuffer;
using testing_render::RecordingRender;

TEST(Render, InitialisationBuildsShadersCachesAndProjection)
{
    RecordingRender r;
    ASSERT_EQ(r.Init(1024, 768), 0);

    resource::ResPtr<Shader> geom;
    resource::ResPtr<ShaderTextured> mult, tint;
    ASSERT_EQ(r.GetDefaultShaderGeom(geom), 0);
    ASSERT_EQ(r.GetDefaultShaderTexMult(mult), 0);
    ASSERT_EQ(r.GetDefaultShaderTexTint(tint), 0);
    EXPECT_EQ(geom.GetCount(), nullptr); // never counted
    EXPECT_TRUE(geom->IsLoaded());
    EXPECT_NE(geom->mProjVar, nullptr);
    EXPECT_NE(mult->mTextureVar, nullptr);
    EXPECT_NE(tint->mTextureVar, nullptr);
    EXPECT_NE(mult.Get(), tint.Get());

    auto* v2d = r.GetVertexCache<SVertex2D>();
    auto* vgeom = r.GetVertexCache<SVertexGeom>();
    ASSERT_NE(v2d, nullptr);
    ASSERT_NE(vgeom, nullptr);
    EXPECT_EQ(r.GetVertexCache<SVertexRT>(), nullptr); // no cache sizes, no cache
    const Buffer* main2d = v2d->GetMainBuffer(0)->GetBuffer();
    EXPECT_EQ(main2d->mElementCount, 40960u);
    // 1310720 bytes over 40960 vertices is 32 bytes per SVertex2D; a piece of 10240 vertices is a
    // quarter of the buffer.
    EXPECT_EQ(main2d->mElementSize * main2d->mElementCount, 1310720u);
    EXPECT_TRUE(static_cast<const CpuVertexBuffer*>(main2d)->mDynamic);
    EXPECT_EQ(v2d->GetPieceSize(), 10240u);
    EXPECT_EQ(vgeom->GetMainBuffer(0)->GetBuffer()->mElementCount, 5120u);
    EXPECT_EQ(vgeom->GetPieceSize(), 1024u);
    // A quad takes four vertices and six indices: 40960 / 4 = 10240 quads, times 6 is 61440
    // indices, times 2 bytes is 122880.
    const Buffer* index16 = r.GetIndexCache16()->GetMainBuffer(0)->GetBuffer();
    // As many quads as the 2D vertices: 10240 in the main buffer, 2560 a piece.
    EXPECT_EQ(index16->mElementSize * index16->mElementCount, 122880u);
    EXPECT_EQ(r.GetIndexCache16()->GetPieceSize(), 15360u);
    ASSERT_NE(r.GetIndexCache32(), nullptr);
    // The 32-bit cache holds the same 61440 indices but cuts them into six pieces of 10240, where
    // the 16-bit one has four of 15360.
    EXPECT_EQ(r.GetIndexCache32()->GetMainBuffer(0)->GetBuffer()->mElementCount, 61440u);
    EXPECT_EQ(r.GetIndexCache32()->GetPieceSize(), 10240u);
    // Three programs, and two buffers for each of the four caches.
    EXPECT_EQ(r.GetShaders().size(), 3u);
    EXPECT_EQ(r.GetBuffers().size(), 8u);

    // Origin top left, y down.
    math::Point3 topLeft(0, 0, 0), bottomRight(1024, 768, 0);
    // TransformVect works in place, so both corners are changed before the checks: x goes from
    // 0..1024 to -1..1 and y from 0..768 to 1..-1.
    r.GetProjection().TransformVect(topLeft);
    r.GetProjection().TransformVect(bottomRight);
    EXPECT_FLOAT_EQ(topLeft.x, -1.0f);
    EXPECT_FLOAT_EQ(topLeft.y, 1.0f);
    EXPECT_FLOAT_EQ(bottomRight.x, 1.0f);
    EXPECT_FLOAT_EQ(bottomRight.y, -1.0f);

    r.UnloadResources();
    EXPECT_TRUE(r.GetShaders().empty());
    EXPECT_TRUE(r.GetBuffers().empty());
    EXPECT_EQ(r.GetDefaultShaderGeom(geom), 1);
}

TEST(Render, InitialisationStopsAtTheFirstFailure)
{
    RecordingRender r;
    r.mFailCreateProgram = true;
    EXPECT_EQ(r.Init(), 1);
    RecordingRender s;
    // This renderer gets through the three built-in programs and fails at its first vertex buffer.
    // A failed Init does not roll back.
    s.mFailCreateVertexBuffer = true;
    EXPECT_EQ(s.Init(), 1);
    EXPECT_EQ(s.GetShaders().size(), 3u); // what was made before stays
}

TEST(Render, GivenProjectionAndBackBufferScale)
{
    RecordingRender r;
    RenderInitParam param;
    param.mWidth = 800;
    param.mHeight = 600;
    param.mBuildOrthoProjection = false;
    param.mProjection.m[5] = 3.0f;
    param.mScaleX = 2.0f;
    param.mOffsetY = 5.0f;
    ASSERT_EQ(r.InitRender(nullptr, param), 0);
    EXPECT_EQ(r.GetProjection(), param.mProjection);
    EXPECT_EQ(r.GetCurState().mTargetInfo.mScaleX, 2.0f);
    EXPECT_EQ(r.GetNewState().mTargetInfo.mOffsetY, 5.0f);
    EXPECT_EQ(r.GetNewState().mTargetInfo.mTarget, nullptr);
}

TEST(Render, DefaultStateAndTargetSetters)
{
    RecordingRender r;
    ASSERT_EQ(r.Init(), 0);
    // A reference, not a copy: later checks through n see the pending state as the last setter
    // left it.
    const RenderState& n = r.GetNewState();
    EXPECT_EQ(n.mShader, nullptr);
    EXPECT_EQ(n.mBlend, BLEND_NONE);
    EXPECT_FALSE(n.mScissorEnable);
    EXPECT_FALSE(n.mZEnable);
    EXPECT_TRUE(n.mZWrite);
    EXPECT_TRUE(r.IsStateDirty());

    Texture* target = nullptr;
    ASSERT_EQ(r.CreateTexture(target), 0);
    RenderState::RenderTargetInfo info;
    info.mTarget = target;
    info.mScaleX = 2.0f;
    r.ResetRenderState();
    r.ApplyRenderStateChanges(); // clears the dirty flag
    r.SetRenderTargetInfo(info);
    EXPECT_TRUE(r.IsStateDirty());
    EXPECT_EQ(n.mTargetInfo.mScaleX, 2.0f);

    // The same texture with another scale or offset changes nothing.
    r.ApplyRenderStateChanges();
    info.mScaleX = 4.0f;
    info.mOffsetX = 9.0f;
    r.SetRenderTargetInfo(info);
    EXPECT_FALSE(r.IsStateDirty());
    EXPECT_EQ(n.mTargetInfo.mScaleX, 2.0f);

    // The base scissor conversion: x * scale + offset, truncated.
    info.mScaleX = 2.0f;
    info.mScaleY = 2.0f;
    info.mOffsetX = 1.0f;
    info.mOffsetY = 1.0f;
    info.mTarget = nullptr;
    r.SetRenderTargetInfo(info);
    math::Rect<int> out;
    // The first two values are scaled and shifted: 10.5 * 2 + 1 = 22 and 20.5 * 2 + 1 = 42. The
    // last two are only scaled: 30.9 * 2 = 61.8 is cut to 61, while adding the offset would have
    // given 62.
    ASSERT_EQ(r.DoConvertScissorRect(math::Rect<float>(10.5f, 20.5f, 30.9f, 40.9f), out), 0);
    EXPECT_EQ(out, math::Rect<int>(22, 42, 61, 81));
    // C++ leaves a float to int conversion undefined for NaN and for values outside the int range,
    // so such input needs handling before the cast. The call still returns 0, and NaN gives 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ASSERT_EQ(r.DoConvertScissorRect(math::Rect<float>(nan, 1e30f, -1e30f, 0), out), 0);
    EXPECT_EQ(out.x, 0);
    r.ResetRenderState();
    DeleteGpuObject(target);
}

TEST(Render, SetExternalStateCopiesOnlyWhatMatters)
{
    RecordingRender r;
    ASSERT_EQ(r.Init(), 0);
    r.ApplyRenderStateChanges();
    RenderState context;
    context.mBlend = BLEND_ALPHA;
    ASSERT_EQ(r.SetExternalState(&context, false), 0);
    EXPECT_EQ(r.GetNewState().mBlend, BLEND_ALPHA);
    r.ApplyRenderStateChanges();

    // The same state object again, not forced: nothing, even though it changed.
    context.mBlend = BLEND_ADDITIVE;
    ASSERT_EQ(r.SetExternalState(&context, false), 0);
    EXPECT_EQ(r.GetNewState().mBlend, BLEND_ALPHA);
    EXPECT_FALSE(r.IsStateDirty());
    ASSERT_EQ(r.SetExternalState(&context, true), 0);
    EXPECT_EQ(r.GetNewState().mBlend, BLEND_ADDITIVE);
    EXPECT_TRUE(r.IsStateDirty());
    r.ApplyRenderStateChanges();

    // A rectangle is copied only with the scissor on; a NaN always differs.
    context.mScissorRect = math::Rect<float>(1, 2, 3, 4);
    ASSERT_EQ(r.SetExternalState(&context, true), 0);
    EXPECT_EQ(r.GetNewState().mScissorRect, math::Rect<float>());
    EXPECT_FALSE(r.IsStateDirty());
    context.mScissorEnable = true;
    ASSERT_EQ(r.SetExternalState(&context, true), 0);
    EXPECT_EQ(r.GetNewState().mScissorRect, math::Rect<float>(1, 2, 3, 4));
    r.ApplyRenderStateChanges();
    context.mScissorRect.x = std::numeric_limits<float>::quiet_NaN();
    ASSERT_EQ(r.SetExternalState(&context, true), 0);
    EXPECT_TRUE(r.IsStateDirty());
    r.ApplyRenderStateChanges();
    ASSERT_EQ(r.SetExternalState(&context, true), 0);
    EXPECT_TRUE(r.IsStateDirty());

    // Blend set directly forgets the installed state, so the next hand-over copies.
    r.ApplyRenderStateChanges();
    r.SetBlendImpl(BLEND_NONE);
    context.mScissorRect.x = 0;
    ASSERT_EQ(r.SetExternalState(&context, false), 0);
    EXPECT_EQ(r.GetNewState().mBlend, BLEND_ADDITIVE);

    EXPECT_EQ(r.SetExternalState(nullptr, true), 1);
    r.GetCommandBuffer().Seek(0, base::SEEK_OFFSET_BEGIN);
}

TEST(Render, DefaultShaderHandleReleasesWhatItHeld)
{
    RecordingRender r;
    ASSERT_EQ(r.Init(), 0);
    resource::ResourceManager& manager = *resource::ResourceManager::Instance();
    resource::ResPtr<Shader> handle = manager.Get<Shader>(L"held/shader");
    // The counts below are exact, so they hold only while no other Shader entry is alive in the
    // shared manager.
    ASSERT_TRUE(handle);
    EXPECT_EQ(manager.GetResMap<Shader>().size(), 1u);
    // The handle held the only reference, so overwriting it must release that shader first, which
    // takes the table's size from 1 to 0.
    ASSERT_EQ(r.GetDefaultShaderGeom(handle), 0);
    EXPECT_EQ(manager.GetResMap<Shader>().size(), 0u);
    EXPECT_EQ(handle.GetCount(), nullptr);
    {
        resource::ResPtr<Shader> copy = handle; // copies of a default do nothing
    }
    EXPECT_TRUE(handle->IsLoaded());
}

TEST(Render, RegistriesKeepOrderAndOutliveNothing)
{
    // Made on the heap so that it can be destroyed before its objects. Init is not called, so the
    // lists hold nothing but what the test creates.
    auto* r = new RecordingRender();
    Texture* a = nullptr;
    Texture* b = nullptr;
    Texture* c = nullptr;
    r->CreateTexture(a);
    r->CreateTexture(b);
    r->CreateTexture(c);
    EXPECT_EQ(r->GetTextures(), (std::vector<Texture*>{a, b, c}));
    delete b;
    EXPECT_EQ(r->GetTextures(), (std::vector<Texture*>{a, c}));
    // b is already deleted, so its address may only be compared with the list, not read through.
    r->RemoveTexture(b); // not listed: nothing happens
    EXPECT_EQ(r->GetTextures().size(), 2u);

    IndexBufferImpl* ib = nullptr;
    r->CreateIndexBufferImpl(2, 8, false, ib);
    EXPECT_EQ(r->GetBuffers().size(), 1u);

    // Objects that outlive the renderer are detached from it.
    delete r;
    // A cleared mRender tells the objects that there is no list left to leave when they are
    // deleted below.
    EXPECT_EQ(a->mRender, nullptr);
    EXPECT_EQ(ib->mRender, nullptr);
    DeleteGpuObject(a);
    delete c;
    DeleteGpuObject(ib);
}
