/*
 * Builds the bytes of a layered PSD in memory, front to back. Write emits the header, then gathers
 * layer records and channel data in two separate strings, because the format puts the records of
 * all layers ahead of their pixels. A block is finished before it is appended, so that its length
 * can be written in front of it. ChannelData cuts one colour plane out of a layer, and PackBits
 * compresses its rows when the layer asks for that.
 */
#include "PsdWriter.h"

#include "ByteWriter.h"

namespace psd_writer {

namespace {

// PSD numbers are big-endian.
void U8(std::string& s, uint32_t v)
{
    testing_support::PutU8(s, v);
}
void U16(std::string& s, uint32_t v)
{
    testing_support::PutBE16(s, v);
}
void U32(std::string& s, uint32_t v)
{
    testing_support::PutBE32(s, v);
}

// Write calls this for sections other than None, so the 0 of the default case does not reach a
// file.
uint32_t SectionCode(Section s)
{
    switch (s) {
    case Section::OpenFolder: return 1;
    case Section::ClosedFolder: return 2;
    case Section::Divider: return 3;
    default: return 0;
    }
}

// The shift picks one byte of 0xAARRGGBB: 24 alpha, 16 red, 8 green, 0 blue. An override replaces
// just the compression code; the data behind it still follows l.rle, so the two can disagree.
std::string ChannelData(const Layer& l, int shift, uint16_t override)
{
    std::vector<uint8_t> plane;
    for (int y = 0; y < l.height; ++y)
        for (int x = 0; x < l.width; ++x) {
            const uint32_t p = l.pixels.empty() ? GradientPixel(x, y) : l.pixels[size_t(y * l.width + x)];
            plane.push_back(static_cast<uint8_t>(p >> shift));
        }
    std::string out;
    U16(out, override != 0xFFFF ? override : (l.rle ? 1 : 0));
    if (!l.rle) {
        out.append(plane.begin(), plane.end());
        return out;
    }
    // The packed row lengths must stand together before the first packed row, so the rows wait in
    // their own string.
    std::string rows;
    for (int y = 0; y < l.height; ++y) {
        const std::string packed =
            PackBits(std::vector<uint8_t>(plane.begin() + y * l.width, plane.begin() + (y + 1) * l.width));
        U16(out, static_cast<uint32_t>(packed.size()));
        rows += packed;
    }
    return out + rows;
}

} // namespace

uint32_t GradientPixel(int x, int y)
{
    // Pixel (1, 2) is 0x81114273. The four bytes stay apart while x is at most 127 and x + y at
    // most 143.
    return (uint32_t(0x80 + x) << 24) | (uint32_t(0x10 + x) << 16) | (uint32_t(0x40 + y) << 8) | uint32_t(0x70 + x + y);
}

// The row 5 5 5 5 9 8 becomes 253 5 (four times 5), then 1 9 8 (two literal bytes).
std::string PackBits(const std::vector<uint8_t>& row)
{
    std::string out;
    size_t i = 0;
    while (i < row.size()) {
        size_t run = 1;
        while (i + run < row.size() && run < 128 && row[i + run] == row[i])
            ++run;
        if (run >= 3) {
            U8(out, static_cast<uint32_t>(257 - run)); // -(run - 1)
            U8(out, row[i]);
            i += run;
            continue;
        }
        // A run of three or more was taken above, so the break below cannot fire at once and lit
        // ends at 1 or more; lit - 1 does not go below zero.
        size_t lit = 0;
        while (i + lit < row.size() && lit < 128) {
            if (i + lit + 2 < row.size() && row[i + lit] == row[i + lit + 1] && row[i + lit] == row[i + lit + 2])
                break;
            ++lit;
        }
        U8(out, static_cast<uint32_t>(lit - 1));
        out.append(row.begin() + i, row.begin() + i + lit);
        i += lit;
    }
    return out;
}

Layer Plain(const std::string& name, int left, int top, int width, int height, bool rle)
{
    Layer l;
    l.name = name;
    l.left = left;
    l.top = top;
    l.width = width;
    l.height = height;
    l.rle = rle;
    return l;
}

// Width and height stay 0, so a channel of this layer is nothing but its two-byte compression
// code.
Layer GroupStart(const std::string& name)
{
    Layer l;
    l.name = name;
    l.section = Section::OpenFolder;
    return l;
}

// Layers are listed bottom first, so this one goes before the group's children and GroupStart
// after them.
Layer GroupEnd()
{
    Layer l;
    l.name = "</Layer group>";
    l.section = Section::Divider;
    return l;
}

std::string Write(const Document& doc)
{
    std::string out = "8BPS";
    U16(out, doc.version);
    out.append(6, '\0');
    U16(out, 3);
    U32(out, doc.height);
    U32(out, doc.width);
    U16(out, doc.depth);
    U16(out, doc.mode);
    U32(out, 0); // colour-mode data
    U32(out, 0); // image resources

    std::string records;
    std::string channels;
    for (const Layer& l : doc.layers) {
        std::vector<std::pair<int, std::string>> chans;
        if (l.alpha)
            chans.push_back({-1, ChannelData(l, 24, doc.compressionOverride)});
        chans.push_back({0, ChannelData(l, 16, doc.compressionOverride)});
        chans.push_back({1, ChannelData(l, 8, doc.compressionOverride)});
        chans.push_back({2, ChannelData(l, 0, doc.compressionOverride)});

        U32(records, static_cast<uint32_t>(l.top));
        U32(records, static_cast<uint32_t>(l.left));
        U32(records, static_cast<uint32_t>(l.top + l.height));
        U32(records, static_cast<uint32_t>(l.left + l.width));
        U16(records, static_cast<uint32_t>(chans.size()));
        for (const auto& c : chans) {
            U16(records, static_cast<uint32_t>(c.first));
            U32(records, static_cast<uint32_t>(c.second.size()));
            // Pixel data is appended in the order the lengths are recorded, which is how a reader
            // finds it.
            channels += c.second;
        }
        records += "8BIMnorm";
        U8(records, l.opacity);
        U8(records, 0);
        U8(records, 0);
        U8(records, 0);

        std::string extra;
        U32(extra, 0); // mask data
        U32(extra, 0); // blending ranges
        // One length byte, the name, then zeros up to a multiple of 4: "idle" takes 5 bytes,
        // padded to 8. The 8 bytes already in extra do not disturb that alignment.
        U8(extra, static_cast<uint32_t>(l.name.size()));
        extra += l.name;
        while (extra.size() % 4 != 0)
            U8(extra, 0);
        if (l.section != Section::None) {
            extra += "8BIMlsct";
            U32(extra, 4);
            U32(extra, SectionCode(l.section));
        }
        U32(records, static_cast<uint32_t>(extra.size()));
        records += extra;
    }
    std::string layerInfo;
    U16(layerInfo, static_cast<uint32_t>(doc.layers.size()));
    layerInfo += records + channels;

    std::string layerAndMask;
    U32(layerAndMask, static_cast<uint32_t>(layerInfo.size()));
    layerAndMask += layerInfo;
    U32(layerAndMask, 0); // global layer mask

    U32(out, static_cast<uint32_t>(layerAndMask.size()));
    out += layerAndMask;
    U16(out, 0); // merged image, raw: left empty, nobody reads it
    return out;
}

} // namespace psd_writer
