#pragma once
// Drawing without a GPU for the layer kinds' tests: the recording back end
// with textures that keep the decoded visibility mask (so images answer the
// pixel hit test from their files), readers of the vertices a frame wrote,
// and a font of fixed metrics that records every string draw with the
// context's state at that moment.
#include <string>
#include <vector>

#include "../render/RecordingRender.h"
#include "base/BitContainer.h"
#include "math/Transform3D.h"
#include "render/Color.h"
#include "render/Font.h"
#include "render/RenderTypes.h"
#include "render/VertexTypes.h"

namespace render {
class Image;
}

namespace layer_test {

class MaskTexture : public testing_render::CpuTexture
{
public:
    explicit MaskTexture(render::Render* render) : CpuTexture(render) {}
    ZUResultEnum InitFromImageData(render::ImageData* data) override;
    bool IsPixelVisible(int x, int y) override;

    base::BitContainer mMask{0};
};

class MaskRender : public testing_render::RecordingRender
{
public:
    ZUResultEnum CreateTexture(render::Texture*& out) override;

    // The main 2D vertex cache's contents; they stay readable after the scene.
    const render::SVertex2D* Vertices2D() const;
    // The decoded stream lines that start with prefix.
    std::vector<std::string> Recorded(const std::string& prefix);

private:
    int mTextureCount = 0;
};

// An image over a fixture file copied into the working folder; null on failure.
render::Image* LoadFixtureImage(render::Render& render, const std::string& fixture);

// What the context held when a string was drawn.
struct TextDraw
{
    std::wstring text;
    render::Color color;
    render::EColorizeType colorize;
    const math::Transform3D* transform;
    float tintWeight;
    render::EBlendType blend;
    bool widestLine;
    int alignX, alignY;
};

// Every character is kAdvance wide; a block is one line of kLineHeight.
class FixedFont : public render::Font
{
public:
    static constexpr float kAdvance = 10.0f;
    static constexpr float kLineHeight = 20.0f;

    FixedFont() { mAscent = 16.0f; mHeight = kLineHeight; }
    ZUResultEnum RemoveFromManager() override { return 0; }
    ZUResultEnum DoLoad() override { return 0; }
    ZUResultEnum DoUnLoad() override { return 0; }
    ZUResultEnum DrawString(render::Graphics* g, render::DrawTextParam* param, const std::wstring& text,
                            render::FontDrawInfo& info, render::FontOutputInfo* out) override;
    bool IsCharacterAvail(wchar_t) override { return true; }

    // Added to the block width, for blocks that do not start on whole pixels.
    float mExtraWidth = 0.0f;
    std::vector<TextDraw> mDraws;
};

} // namespace layer_test
