#pragma once
// A tiny writer of layered PSD files for the tests: 8-bit RGB documents whose
// layer channels are stored raw or PackBits-compressed, with group records.
#include <cstdint>
#include <string>
#include <vector>

namespace psd_writer {

enum class Section { None, OpenFolder, ClosedFolder, Divider };

struct Layer
{
    std::string name;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    uint8_t opacity = 255;
    Section section = Section::None;
    bool rle = false;
    bool alpha = true;               // write a transparency channel
    std::vector<uint32_t> pixels;    // width x height values 0xAARRGGBB; empty gives a gradient
};

struct Document
{
    uint32_t width = 64;
    uint32_t height = 64;
    uint16_t version = 1;
    uint16_t depth = 8;
    uint16_t mode = 3;
    uint16_t compressionOverride = 0xFFFF; // when set, stamped on every channel
    std::vector<Layer> layers;             // bottom layer first, as stored
};

// The stored bytes of the document.
std::string Write(const Document& doc);

// A plain layer with a recognisable gradient.
Layer Plain(const std::string& name, int left, int top, int width, int height, bool rle = false);
// A group opened by `name` (stored above its children) and its closing divider.
Layer GroupStart(const std::string& name);
Layer GroupEnd();

// The gradient pixel a plain layer holds at (x, y).
uint32_t GradientPixel(int x, int y);

// PackBits form of one row.
std::string PackBits(const std::vector<uint8_t>& row);

} // namespace psd_writer
