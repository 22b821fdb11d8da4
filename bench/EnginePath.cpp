#include "EnginePath.h"

#include "render/BMFont.h"
#include "render/Graphics.h"
#include "render/OpenGL/MacGLView.h"

#include "BenchAssets.h"
#include "BenchWindow.h"
#include "Scene.h"
#include "sim/Clock.h"

EnginePath::EnginePath() = default;

EnginePath::~EnginePath() = default;

ZUResultEnum EnginePath::Init(BenchWindow& window)
{
    mRender.reset(new CountingRender);
    render::RenderInitParam param;
    param.mWidth = BenchWindow::kWidth;
    param.mHeight = BenchWindow::kHeight;
    param.mBuildOrthoProjection = true;
    return mRender->InitRender(window.AsAppWindow(), param);
}

void EnginePath::MakeCurrent()
{
    mRender->GetView()->MakeCurrent();
}

ZUResultEnum EnginePath::DrawFrame(const Scene& scene, const BenchAssets& assets)
{
    const ZUResultEnum result = RecordFrame(scene, assets);
    mHandOverCpu = Cpu();
    const ZUResultEnum replayed = mRender->ExecuteCommandsBuffer();
    return result != 0 ? result : replayed;
}

ZUResultEnum EnginePath::RecordFrame(const Scene& scene, const BenchAssets& assets)
{
    render::Render& r = *mRender;
    ZUResultEnum result = r.BeginScene();
    {
        // Alpha blending, the multiplying textured shader, white.
        render::Graphics g(&r);
        if (result == 0)
            result = g.Clear(render::CLEAR_COLOR, render::Color(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
        switch (scene.kind) {
        case SCENE_QUADS:
            for (const Quad& q : scene.quads)
                g.DrawImage(assets.atlas.GetImage(q.texture, q.cell)).Translate2D(q.x, q.y);
            break;
        case SCENE_TEXT:
            g.mFont = assets.font.Font();
            for (size_t i = 0; i < scene.lines.size(); ++i)
                g.WriteString(scene.lines[i])
                    .Translate2D(scene.textX, scene.textY + static_cast<float>(i * kFontLineHeight));
            break;
        case SCENE_PARTICLES: {
            mParticlesDrawn = 0;
            auto draw = g.DrawParticles(assets.particles.Emitter());
            draw->mCountOut = &mParticlesDrawn;
            break;
        }
        }
    }
    const ZUResultEnum ended = r.EndScene();
    if (result == 0)
        result = ended;
    if (result == 0)
        result = r.Present();
    return result;
}
