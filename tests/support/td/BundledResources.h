#pragma once
// Helpers of the tests that read the bundled data in Resources/ through the
// game's own readers: the resources folder as the working folder, and
// images decoded the way a texture decodes them.
#include "WorkingFolder.h"

#include "base/BitContainer.h"
#include "base/MemoryStream.h"
#include "render/ImageData.h"
#include "render/ImageLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace td_test {

// The bundled resources folder is the working folder while it lives.
class InResources : public testing_support::InFolder
{
public:
    InResources() : testing_support::InFolder(TD_RESOURCES_DIR) {}
};

// Every folder below Resources/ that holds a layers.xml, relative to it.
inline std::vector<std::string> BundledLayerFolders()
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(TD_RESOURCES_DIR))
        if (entry.path().filename() == "layers.xml")
            found.push_back(std::filesystem::relative(entry.path().parent_path(), TD_RESOURCES_DIR).string());
    std::sort(found.begin(), found.end());
    return found;
}

// A record without a picture, only a rectangle: a text place of the
// tutorial's steps, which the game tells from a picture by its having no
// image; in a level window's layout a place of its "text" folder, which the
// game lists by name, or a hover button's "pos" or "label" place.
inline bool IsPlace(const std::string& folder, const std::string& record)
{
    const std::string leaf = record.substr(record.find_last_of('/') + 1);
    if (folder == "td/data/tutorial")
        return leaf.rfind("text", 0) == 0;
    if (folder != "td/ui_levelresult" && folder != "td/data/ingame" && folder != "td/data/message")
        return false;
    if (record.rfind("text/", 0) == 0)
        return record.find('/', 5) == std::string::npos;
    return record.rfind("button/", 0) == 0 && (leaf == "pos" || leaf == "label");
}

// Pixels as the decoders give them: 0xAARRGGBB, rows top first.
struct DecodedImage
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// False when the file is missing or does not decode.
inline bool DecodeImageFile(const std::string& path, DecodedImage& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string data = bytes.str();
    base::MemoryStream stream(data.data(), data.size());
    const std::wstring ext = std::filesystem::path(path).extension().wstring();
    std::unique_ptr<render::ImageData> image(
        render::ImageLoader::Instance()->CreateImageData(&stream, ext.c_str(), nullptr));
    if (!image)
        return false;
    out.width = image->GetWidth();
    out.height = image->GetHeight();
    const unsigned count = unsigned(out.width * out.height);
    out.pixels.assign(count, 0);
    base::BitContainer mask(count, false);
    return image->LoadData(out.width * 4, 0, out.pixels.data(), mask, nullptr) == 0;
}

} // namespace td_test
