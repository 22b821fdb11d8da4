/*
 * Test doubles that keep drawing in memory, where tests can inspect it. MaskRender hands out
 * MaskTextures, which load an image's pixels and visibility mask, and gives back the vertices and
 * recorded lines of a draw. FixedFont logs text draws and reports sizes from fixed metrics.
 */
#include "LayerDrawSupport.h"

#include <vector>

#include "TempDir.h"
#include "base/StringConvert.h"
#include "render/BufferCache.h"
#include "render/DrawTextParam.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "render/ImageData.h"

namespace layer_test {

// Both buffers get their full size before LoadData fills them; a row is mWidth * 4 bytes, one
// 32-bit value a pixel.
ZUResultEnum MaskTexture::InitFromImageData(render::ImageData* data)
{
    if (data == nullptr || data->GetWidth() <= 0 || data->GetHeight() <= 0)
        return 1;
    mWidth = static_cast<unsigned>(data->GetWidth());
    mHeight = static_cast<unsigned>(data->GetHeight());
    mPixels.assign(static_cast<size_t>(mWidth) * mHeight, 0u);
    mMask.Resize(mWidth * mHeight, false);
    return data->LoadData(static_cast<int>(mWidth * 4), 0, mPixels.data(), mMask, nullptr);
}

bool MaskTexture::IsPixelVisible(int x, int y)
{
    // Negative values must be caught before the casts below, which would turn them into huge
    // indexes.
    if (x < 0 || y < 0 || x >= static_cast<int>(mWidth) || y >= static_cast<int>(mHeight))
        return false;
    return mMask.Get(static_cast<unsigned>(y) * mWidth + static_cast<unsigned>(x));
}

ZUResultEnum MaskRender::CreateTexture(render::Texture*& out)
{
    MaskTexture* texture = new MaskTexture(this);
    // Labels follow the order of creation: img0, img1 and so on.
    texture->mLabel = "img" + std::to_string(mTextureCount++);
    texture->mEvents = mEvents;
    out = texture;
    return 0;
}

// The pointer looks into the buffer's own storage, so it lasts until that storage is resized or
// freed.
const render::SVertex2D* MaskRender::Vertices2D() const
{
    auto* buffer = static_cast<testing_render::CpuVertexBuffer*>(
        GetVertexCache<render::SVertex2D>()->GetMainBuffer(0)->GetImpl());
    return reinterpret_cast<const render::SVertex2D*>(buffer->mStorage.data());
}

std::vector<std::string> MaskRender::Recorded(const std::string& prefix)
{
    std::vector<std::string> picked;
    for (const std::string& line : Decode()) {
        if (line.compare(0, prefix.size(), prefix) == 0)
            picked.push_back(line);
    }
    return picked;
}

// Gives null if the fixture is missing or empty, or the image cannot be created.
render::Image* LoadFixtureImage(render::Render& render, const std::string& fixture)
{
    const std::string bytes = testing_support::ReadFile(testing_support::SourceDir() + "/Core/layer/fixtures/" + fixture);
    if (bytes.empty())
        return nullptr;
    testing_support::WriteFile(fixture, bytes);
    render::Image* image = nullptr;
    if (render.CreateImage(base::StringToWString(fixture, base::SE_UTF8), nullptr, image, nullptr) != 0)
        return nullptr;
    return image;
}

// Measuring and drawing are independent: out or g may be null. When g is given, param must not be
// null.
ZUResultEnum FixedFont::DrawString(render::Graphics* g, render::DrawTextParam* param, const std::wstring& text,
                                   render::FontDrawInfo& info, render::FontOutputInfo* out)
{
    if (out != nullptr) {
        out->mWidth = kAdvance * static_cast<float>(text.size()) + mExtraWidth;
        out->mHeight = kLineHeight;
    }
    if (g != nullptr) {
        mDraws.push_back(TextDraw{text, g->mColor, g->mColorizeType, g->mTransform, g->mTintWeight,
                                  g->mState.mBlend, info.mWidestLineWidth, param->mAlignX, param->mAlignY});
    }
    return 0;
}

} // namespace layer_test
