#pragma once
// What the drawing tests share: the recording back end with textures that
// take decoded images (so images, font pages and atlases load from files
// written into the test's working folder), and readers of what a frame
// wrote into the main caches.
#include <string>
#include <vector>

#include "ImageFileWriter.h"
#include "RecordingRender.h"
#include "render/VertexTypes.h"

namespace render {
class Image;
}

namespace testing_draw {

using Lines = std::vector<std::string>;

class ImageTexture : public testing_render::CpuTexture
{
public:
    explicit ImageTexture(render::Render* render) : CpuTexture(render) {}
    // Keeps the decoded size; the pixels are not needed.
    ZUResultEnum InitFromImageData(render::ImageData* data) override;
};

class DrawRender : public testing_render::RecordingRender
{
public:
    DrawRender();
    ZUResultEnum CreateTexture(render::Texture*& out) override;

    // Main-buffer contents of the 2D and geometry vertex caches and the
    // 16-bit index cache; they stay readable after the scene ends.
    const render::SVertex2D* Vertices2D() const;
    const render::SVertexGeom* VerticesGeom() const;
    const unsigned short* Indices16() const;

    // The decoded stream lines that start with prefix.
    Lines Recorded(const std::string& prefix);

private:
    int mImageCount = 0;
};

// Writes a width x height PNG of one colour into the working folder under
// name and makes an image over it (null on failure).
render::Image* MakeImage(render::Render& render, const std::string& name, int width, int height,
                         testing_images::Rgba color = {255, 255, 255, 255});

} // namespace testing_draw
