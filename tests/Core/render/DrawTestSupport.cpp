/*
 * Supplies the drawing tests with a renderer whose textures keep only an image's size, and with
 * ways to read back what a frame wrote. MakeImage writes a PNG and loads it through the renderer,
 * which calls CreateTexture for the texture behind it. The readers look into main buffer 0 of each
 * cache, so data that went to another buffer is not seen.
 */
#include "DrawTestSupport.h"

#include "TempDir.h"
#include "base/StringConvert.h"
#include "render/BufferCache.h"
#include "render/Image.h"
#include "render/ImageData.h"

namespace testing_draw {

ZUResultEnum ImageTexture::InitFromImageData(render::ImageData* data)
{
    if (!data || data->GetWidth() <= 0 || data->GetHeight() <= 0)
        return 1;
    mWidth = static_cast<unsigned>(data->GetWidth());
    mHeight = static_cast<unsigned>(data->GetHeight());
    return 0;
}

DrawRender::DrawRender() = default;

ZUResultEnum DrawRender::CreateTexture(render::Texture*& out)
{
    ImageTexture* texture = new ImageTexture(this);
    // Labels count up in order of creation (img0, img1), and expected streams name textures by
    // them.
    texture->mLabel = "img" + std::to_string(mImageCount++);
    texture->mEvents = mEvents;
    out = texture;
    return 0;
}

const render::SVertex2D* DrawRender::Vertices2D() const
{
    auto* buffer = static_cast<testing_render::CpuVertexBuffer*>(
        GetVertexCache<render::SVertex2D>()->GetMainBuffer(0)->GetImpl());
    return reinterpret_cast<const render::SVertex2D*>(buffer->mStorage.data());
}

const render::SVertexGeom* DrawRender::VerticesGeom() const
{
    auto* buffer = static_cast<testing_render::CpuVertexBuffer*>(
        GetVertexCache<render::SVertexGeom>()->GetMainBuffer(0)->GetImpl());
    return reinterpret_cast<const render::SVertexGeom*>(buffer->mStorage.data());
}

const unsigned short* DrawRender::Indices16() const
{
    auto* buffer = static_cast<testing_render::CpuIndexBuffer*>(GetIndexCache16()->GetMainBuffer(0)->GetImpl());
    return reinterpret_cast<const unsigned short*>(buffer->mStorage.data());
}

Lines DrawRender::Recorded(const std::string& prefix)
{
    Lines picked;
    // This is a plain prefix match: "Draw" also picks the "DrawIndexed" lines.
    for (const std::string& line : Decode())
        if (line.compare(0, prefix.size(), prefix) == 0)
            picked.push_back(line);
    return picked;
}

render::Image* MakeImage(render::Render& render, const std::string& name, int width, int height,
                         testing_images::Rgba color)
{
    // The cast comes before the product so that it is computed in size_t, not in int.
    const std::vector<testing_images::Rgba> pixels(static_cast<size_t>(width) * height, color);
    // The file has to exist before CreateImage looks it up by name.
    testing_support::WriteFile(name, testing_images::WritePng(width, height, pixels));
    render::Image* image = nullptr;
    if (render.CreateImage(base::StringToWString(name, base::SE_UTF8), nullptr, image, nullptr) != 0)
        return nullptr;
    return image;
}

} // namespace testing_draw
