/*
 * Paints the disc pages in memory on construction, then offers them as raw pixels or as engine
 * images. For the latter, WriteFiles stores the pages and a layer list on disk, and LoadImages
 * afterwards opens that folder and creates one image per cell. Both build the names with ImageName
 * and walk page by page, then cell by cell, which is the order GetImage relies on to find an
 * image.
 */
#include "Atlas.h"

#include <cmath>
#include <cstdio>
#include <sys/stat.h>

#include "file/FileManager.h"
#include "file/ImageContainer.h"
#include "render/Image.h"
#include "render/Render.h"

namespace {

// LoadImages repeats this name as a wide literal; change both together.
const char* const kFolder = "atlas";
constexpr int kTgaHeaderSize = 18;
constexpr unsigned char kTgaTrueColour = 2;
constexpr unsigned char kTgaBitsPerPixel = 32;
// 8 alpha bits, rows stored top first.
constexpr unsigned char kTgaDescriptor = 0x28;

// One tint per page, as red, green, blue.
const unsigned char kPageTints[kMaxPages][3] = {{255, 96, 64}, {64, 200, 96}, {80, 120, 255}, {240, 220, 64}};

std::string PageFileName(int page)
{
    return "page" + std::to_string(page) + ".tga";
}

std::string ImageName(int page, int cell)
{
    return "p" + std::to_string(page) + "c" + std::to_string(cell);
}

std::vector<uint32_t> MakePage(int page)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(kPageSize) * kPageSize, 0u);
    const unsigned char* tint = kPageTints[page];
    for (int cell = 0; cell < kImagesPerPage; ++cell) {
        // The radius depends on the column alone: column 0 gives about 6.9 pixels, column 7 the
        // full 16.
        const CellRect r = AtlasSet::Cell(cell);
        // Radii from a third of the cell to all of it, so sprites differ.
        const float radius = 0.5f * kCellSize * (0.35f + 0.65f * static_cast<float>(cell % 8 + 1) / 8.0f);
        const float centre = 0.5f * kCellSize;
        for (int y = 0; y < r.h; ++y) {
            for (int x = 0; x < r.w; ++x) {
                // The half pixel measures from the pixel's centre, which keeps the disc symmetric
                // in its cell.
                const float dx = static_cast<float>(x) + 0.5f - centre;
                const float dy = static_cast<float>(y) + 0.5f - centre;
                const float edge = radius - std::sqrt(dx * dx + dy * dy);
                // The rim fades over two pixels: one pixel inside the radius gives 0.5, stored as
                // 127.
                const float alpha = edge <= 0.0f ? 0.0f : (edge >= 2.0f ? 1.0f : edge / 2.0f);
                // Runs from 0.6 in the top row to just under 1 in the bottom one, so a tint never
                // exceeds its byte.
                const float shade = 0.6f + 0.4f * static_cast<float>(y) / static_cast<float>(r.h);
                const uint32_t a = static_cast<uint32_t>(alpha * 255.0f);
                const uint32_t red = static_cast<uint32_t>(tint[0] * shade);
                const uint32_t green = static_cast<uint32_t>(tint[1] * shade);
                const uint32_t blue = static_cast<uint32_t>(tint[2] * shade);
                pixels[static_cast<size_t>(r.y + y) * kPageSize + r.x + x] =
                    red | green << 8 | blue << 16 | a << 24;
            }
        }
    }
    return pixels;
}

} // namespace

bool WriteTga(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    unsigned char header[kTgaHeaderSize] = {};
    header[2] = kTgaTrueColour;
    // Width and height are stored low byte first in 16 bits each: 256 becomes 0, 1. Larger values
    // than 65535 do not fit.
    header[12] = static_cast<unsigned char>(width & 0xFF);
    header[13] = static_cast<unsigned char>(width >> 8);
    header[14] = static_cast<unsigned char>(height & 0xFF);
    header[15] = static_cast<unsigned char>(height >> 8);
    header[16] = kTgaBitsPerPixel;
    header[17] = kTgaDescriptor;
    bool ok = std::fwrite(header, 1, sizeof header, f) == sizeof header;
    std::vector<unsigned char> bgra(pixels.size() * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint32_t p = pixels[i];
        // TGA stores blue first, while the pixels hold red in the low byte, so red and blue change
        // places.
        bgra[4 * i + 0] = static_cast<unsigned char>(p >> 16);
        bgra[4 * i + 1] = static_cast<unsigned char>(p >> 8);
        bgra[4 * i + 2] = static_cast<unsigned char>(p);
        bgra[4 * i + 3] = static_cast<unsigned char>(p >> 24);
    }
    ok = ok && std::fwrite(bgra.data(), 1, bgra.size(), f) == bgra.size();
    // The file is closed even after a failed write, and a failed close counts as failure because
    // buffered data may be written only then.
    return std::fclose(f) == 0 && ok;
}

bool WriteTextFile(const std::string& path, const std::string& text)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

AtlasSet::AtlasSet()
{
    // Done here so that PagePixels works without any file being written.
    for (int page = 0; page < kMaxPages; ++page)
        mPixels.push_back(MakePage(page));
}

// Defined here because the header only forward-declares the image and container types, which
// unique_ptr needs complete to delete.
AtlasSet::~AtlasSet() = default;

CellRect AtlasSet::Cell(int cell)
{
    // Cells run row by row: cell 10 is column 2 of row 1, at x 64, y 32.
    return CellRect{(cell % kCellsPerRow) * kCellSize, (cell / kCellsPerRow) * kCellSize, kCellSize, kCellSize};
}

ZUResultEnum AtlasSet::WriteFiles()
{
    // The result is ignored since the folder may exist already; if it could not be made, opening
    // the first page fails instead.
    mkdir(kFolder, 0700);
    const std::string folder = std::string(kFolder) + "/";
    std::string xml = "<Layers>\n";
    int index = 0;
    for (int page = 0; page < kMaxPages; ++page) {
        if (!WriteTga(folder + PageFileName(page), kPageSize, kPageSize, mPixels[page]))
            return 1;
        for (int cell = 0; cell < kImagesPerPage; ++cell) {
            const CellRect r = Cell(cell);
            // The atlas's v runs upwards.
            const double tu1 = static_cast<double>(r.x) / kPageSize;
            // Cell 10 gets tu 0.25 to 0.375 and tv 0.75 to 0.875; tv2 is the cell's upper edge.
            const double tu2 = static_cast<double>(r.x + r.w) / kPageSize;
            const double tv2 = 1.0 - static_cast<double>(r.y) / kPageSize;
            const double tv1 = tv2 - static_cast<double>(r.h) / kPageSize;
            char line[320];
            std::snprintf(line, sizeof line,
                          "<Layer name=\"%s\" x=\"0\" y=\"0\" width=\"%d\" height=\"%d\" opacity=\"255\" ind=\"%d\" "
                          "atlas=\"%s\" tu1=\"%.9f\" tv1=\"%.9f\" tu2=\"%.9f\" tv2=\"%.9f\"/>\n",
                          ImageName(page, cell).c_str(), r.w, r.h, index++, PageFileName(page).c_str(), tu1, tv1,
                          tu2, tv2);
            xml += line;
        }
    }
    xml += "</Layers>\n";
    return WriteTextFile(folder + "layers.xml", xml) ? 0 : 1;
}

ZUResultEnum AtlasSet::LoadImages(render::Render& render)
{
    mContainer.reset(file::FileManager::Instance()->CreateImageContainer(L"atlas"));
    if (!mContainer)
        return 1;
    for (int page = 0; page < kMaxPages; ++page) {
        for (int cell = 0; cell < kImagesPerPage; ++cell) {
            const std::string name = ImageName(page, cell);
            render::Image* image = nullptr;
            const ZUResultEnum result =
                render.CreateImage(std::wstring(name.begin(), name.end()), mContainer.get(), image, nullptr);
            if (result != 0)
                return result;
            // Images are appended, so ReleaseImages has to come before a second load, also after
            // one that failed halfway.
            mImages.emplace_back(image);
        }
    }
    return 0;
}

void AtlasSet::ReleaseImages()
{
    // Images go before the container they were created from; the members' declaration order gives
    // the destructor the same sequence.
    mImages.clear();
    mContainer.reset();
}

render::Image* AtlasSet::GetImage(int page, int cell) const
{
    // Page 1, cell 10 is entry 74. Nothing is range-checked, so LoadImages must have succeeded
    // first.
    return mImages[static_cast<size_t>(page) * kImagesPerPage + cell].get();
}
