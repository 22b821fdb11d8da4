#pragma once
// The benchmark's atlas pages, made at run time: square pages of equal
// cells, each cell one image (a soft-edged disc, one tint per page). Path A
// reads them as the engine reads any atlas, from a layer folder whose
// records point into page files; path B gets the same pixels as SDL
// textures.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/ZUResultEnum.h"

namespace file {
class ImageContainer;
}
namespace render {
class Image;
class Render;
} // namespace render

constexpr int kPageSize = 256;   // pixels per side
constexpr int kCellSize = 32;    // pixels per side of one image
constexpr int kCellsPerRow = kPageSize / kCellSize;
constexpr int kImagesPerPage = kCellsPerRow * kCellsPerRow;
constexpr int kMaxPages = 4;

struct CellRect
{
    int x, y, w, h;
};

// 32-bit pixels, red in the low byte, rows top to bottom.
bool WriteTga(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels);
bool WriteTextFile(const std::string& path, const std::string& text);

class AtlasSet
{
public:
    AtlasSet();
    ~AtlasSet();

    // Writes every page as a TGA file and the layer folder that names the
    // cells, below the working directory.
    ZUResultEnum WriteFiles();
    // Every cell image of every page, through the renderer's image loading.
    ZUResultEnum LoadImages(render::Render& render);
    void ReleaseImages();

    // 32-bit pixels, red in the low byte, rows top to bottom.
    const std::vector<uint32_t>& PagePixels(int page) const { return mPixels[page]; }
    render::Image* GetImage(int page, int cell) const;
    static CellRect Cell(int cell);

private:
    std::vector<std::vector<uint32_t>> mPixels;
    std::unique_ptr<file::ImageContainer> mContainer;
    std::vector<std::unique_ptr<render::Image>> mImages; // page * kImagesPerPage + cell
};
