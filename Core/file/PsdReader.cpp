/*
 * Parses a layered PSD document from memory into layer records with decoded 32-bit pixels.
 * psd_image_load reads a file into a buffer and hands it to psd_image_load_memory, which creates
 * the document and lets ReadDocument walk the sections in file order. ReadLayers then makes two
 * passes over the same reader, first over the layer headers and then over the pixel data, because
 * the format stores them in that order. A failing step returns its status up the chain, and the
 * half-built document is released with psd_image_free, so callers get either a whole document or
 * null.
 */
#include "file/PsdReader.h"

#include "base/ByteReader.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <sys/stat.h>

namespace file {

namespace {

using base::ByteReader;

const char kSignature[4] = {'8', 'B', 'P', 'S'};
const uint16_t kVersionPsd = 1; // 2 would be the large-document form, not read
const uint16_t kDepth8 = 8;
const uint16_t kModeRgb = 3;
const uint16_t kMaxDocumentChannels = 56;
// Also the size of the fixed channel array in LayerHeader, so a count must be checked against it
// before the array is filled.
const uint16_t kMaxLayerChannels = 56;
const unsigned kHeaderReservedBytes = 6;

// Channel ids as stored in the file, signed. An id not listed here is skipped by ShiftOf's -1.
const int16_t kChannelRed = 0;
const int16_t kChannelGreen = 1;
const int16_t kChannelBlue = 2;
const int16_t kChannelAlpha = -1;

// Raw and RLE are decoded; the two zip forms are recognised only to report them as unsupported.
const uint16_t kCompressionRaw = 0;
const uint16_t kCompressionRle = 1;
const uint16_t kCompressionZip = 2;
const uint16_t kCompressionZipPredicted = 3;

// Both folder states become PSD_LAYER_GROUP, and the divider becomes PSD_LAYER_GROUP_END. PsdFile
// walks the records from last to first, opening a group at the folder and closing it at the
// divider.
const uint32_t kSectionOpenFolder = 1;
const uint32_t kSectionClosedFolder = 2;
const uint32_t kSectionDivider = 3;

struct ChannelInfo
{
    int16_t id;
    uint32_t length; // includes the two-byte compression field
};

// What the first pass must remember for the second: the channel ids and lengths that locate a
// layer's pixel data. The record points into the document's array and is not owned.
struct LayerHeader
{
    psd_layer_record* record;
    uint16_t channelCount;
    ChannelInfo channels[kMaxLayerChannels];
};

// Takes the reader by value, so the caller's position does not move. layerType changes only when a
// section block is found, and a later block overrides an earlier one.
bool SectionTypeOf(ByteReader extra, int& layerType)
{
    // Additional-info blocks: signature, key, length, data.
    while (extra.Left() >= 12) {
        char signature[4] = {};
        char key[4] = {};
        uint32_t length = 0;
        ByteReader data;
        extra.Bytes(signature, 4);
        extra.Bytes(key, 4);
        extra.U32(length);
        if ((std::memcmp(signature, "8BIM", 4) != 0 && std::memcmp(signature, "8B64", 4) != 0) ||
            !extra.Sub(length, data))
            return true; // the rest is not ours to read; the record stays normal
        if ((std::memcmp(key, "lsct", 4) == 0 || std::memcmp(key, "lsdk", 4) == 0) && length >= 4) {
            // The length test above guarantees these four bytes, so the read needs no check.
            uint32_t type = 0;
            data.U32(type);
            if (type == kSectionOpenFolder || type == kSectionClosedFolder)
                layerType = PSD_LAYER_GROUP;
            else if (type == kSectionDivider)
                layerType = PSD_LAYER_GROUP_END;
            else
                layerType = PSD_LAYER_NORMAL;
        }
    }
    return true;
}

psd_status ReadLayerHeader(ByteReader& in, LayerHeader& layer, uint64_t& totalBytes)
{
    psd_layer_record& rec = *layer.record;
    int32_t top, left, bottom, right;
    if (!in.I32(top) || !in.I32(left) || !in.I32(bottom) || !in.I32(right))
        return PSD_STATUS_BAD_FORMAT;
    // Widened before subtracting, since corners near the two ends of the 32-bit range would
    // overflow an int. An empty layer, with width or height 0, is accepted.
    const int64_t width = int64_t(right) - left;
    const int64_t height = int64_t(bottom) - top;
    if (width < 0 || height < 0)
        return PSD_STATUS_BAD_FORMAT;
    if (width > kPsdMaxSide || height > kPsdMaxSide)
        return PSD_STATUS_TOO_LARGE;
    // Four bytes per pixel: a 100 x 50 layer counts as 20000. The running total also limits files
    // whose many layers each stay under the limit for one layer.
    const uint64_t bytes = uint64_t(width) * uint64_t(height) * 4;
    if (bytes > kPsdMaxLayerBytes || totalBytes + bytes > kPsdMaxTotalBytes)
        return PSD_STATUS_TOO_LARGE;
    totalBytes += bytes;
    rec.left = left;
    rec.top = top;
    rec.width = static_cast<int>(width);
    rec.height = static_cast<int>(height);

    if (!in.U16(layer.channelCount))
        return PSD_STATUS_BAD_FORMAT;
    // Must come before the loop, which writes into the fixed array.
    if (layer.channelCount > kMaxLayerChannels)
        return PSD_STATUS_BAD_FORMAT;
    for (uint16_t c = 0; c < layer.channelCount; ++c)
        if (!in.I16(layer.channels[c].id) || !in.U32(layer.channels[c].length))
            return PSD_STATUS_BAD_FORMAT;

    char signature[4];
    uint8_t opacity, clipping, flags, filler;
    // The four skipped bytes are the blend mode key. Clipping, flags and filler are read only to
    // move past them.
    if (!in.Bytes(signature, 4) || std::memcmp(signature, "8BIM", 4) != 0 || !in.Skip(4) || !in.U8(opacity) ||
        !in.U8(clipping) || !in.U8(flags) || !in.U8(filler))
        return PSD_STATUS_BAD_FORMAT;
    rec.opacity = opacity;

    uint32_t extraLength;
    ByteReader extra;
    // Sub moves the outer reader past the whole block, so the next layer header starts in the
    // right place however little of extra is used.
    if (!in.U32(extraLength) || !in.Sub(extraLength, extra))
        return PSD_STATUS_BAD_FORMAT;
    uint32_t maskLength, rangesLength;
    if (!extra.U32(maskLength) || !extra.Skip(maskLength) || !extra.U32(rangesLength) || !extra.Skip(rangesLength))
        return PSD_STATUS_BAD_FORMAT;
    uint8_t nameLength;
    // One length byte allows at most 255 characters, so with the terminator the name takes up to
    // 256.
    if (!extra.U8(nameLength) || !extra.Bytes(rec.layer_name, nameLength))
        return PSD_STATUS_BAD_FORMAT;
    rec.layer_name[nameLength] = '\0';
    // The name is padded so that its length byte and text fill whole 4-byte units.
    const unsigned padding = (4 - (1u + nameLength) % 4) % 4;
    // A 5-character name takes 6 bytes with its length and so 2 of padding; a 3-character name
    // fills 4 and needs none. The additional-info blocks start right after.
    if (!extra.Skip(padding))
        return PSD_STATUS_BAD_FORMAT;
    SectionTypeOf(extra, rec.layer_type);
    return PSD_STATUS_OK;
}

// One PackBits row into exactly `width` bytes.
bool UnpackRow(ByteReader in, uint8_t* out, size_t width)
{
    // A head byte n from 0 to 127 copies the next n + 1 bytes, one from -127 to -1 repeats the
    // next byte 1 - n times, and -128 does nothing. The bytes 02 A B C FE D thus unpack to A B C D
    // D D. done never passes width, so width - done cannot wrap.
    size_t done = 0;
    while (in.Left() > 0) {
        uint8_t head;
        in.U8(head);
        const int n = static_cast<int8_t>(head);
        if (n >= 0) {
            const size_t count = size_t(n) + 1;
            if (count > width - done || !in.Bytes(out + done, count))
                return false;
            done += count;
        } else if (n != -128) {
            const size_t count = size_t(1 - n);
            uint8_t value;
            if (count > width - done || !in.U8(value))
                return false;
            std::memset(out + done, value, count);
            done += count;
        }
    }
    // A row that ends short is as bad as one that runs over.
    return done == width;
}

// Decodes one channel's plane into `plane` (width x height bytes).
psd_status DecodeChannel(ByteReader data, uint8_t* plane, size_t width, size_t height)
{
    uint16_t compression;
    if (!data.U16(compression))
        return PSD_STATUS_BAD_FORMAT;
    const size_t count = width * height;
    if (compression == kCompressionRaw)
        return data.Bytes(plane, count) ? PSD_STATUS_OK : PSD_STATUS_BAD_FORMAT;
    if (compression == kCompressionRle) {
        // The packed length of each row comes first, as a table of two-byte numbers, followed by
        // the rows themselves.
        ByteReader counts;
        if (!data.Sub(uint64_t(height) * 2, counts))
            return PSD_STATUS_BAD_FORMAT;
        for (size_t row = 0; row < height; ++row) {
            uint16_t rowBytes = 0;
            ByteReader packed;
            // Cannot run out, because the table was cut to exactly two bytes per row.
            counts.U16(rowBytes);
            if (!data.Sub(rowBytes, packed) || !UnpackRow(packed, plane + row * width, width))
                return PSD_STATUS_BAD_FORMAT;
        }
        return PSD_STATUS_OK;
    }
    if (compression == kCompressionZip || compression == kCompressionZipPredicted)
        return PSD_STATUS_UNSUPPORTED;
    return PSD_STATUS_BAD_FORMAT;
}

// The bit position of a channel in the pixel word 0xAARRGGBB. PsdFile::CreateStream writes the
// word from its low byte up, which gives B, G, R, A.
int ShiftOf(int16_t id)
{
    switch (id) {
    case kChannelAlpha: return 24;
    case kChannelRed: return 16;
    case kChannelGreen: return 8;
    case kChannelBlue: return 0;
    default: return -1;
    }
}

// plane is scratch space shared by the layers and must hold at least this layer's width x height
// bytes; ReadLayers sizes it for the largest one.
psd_status ReadLayerPixels(ByteReader& in, LayerHeader& layer, uint8_t* plane)
{
    psd_layer_record& rec = *layer.record;
    const size_t width = size_t(rec.width);
    const size_t height = size_t(rec.height);
    const size_t count = width * height;
    if (count > 0) {
        rec.image_data = new (std::nothrow) uint32_t[count];
        if (!rec.image_data)
            return PSD_STATUS_TOO_LARGE;
        // A layer without an alpha channel therefore stays opaque, and a missing colour channel
        // reads as 0.
        for (size_t i = 0; i < count; ++i)
            rec.image_data[i] = 0xFF000000u; // opaque black until the channels arrive
    }
    for (uint16_t c = 0; c < layer.channelCount; ++c) {
        ByteReader data;
        // Done for skipped channels too, since the next channel's data begins where this one's
        // stated length ends.
        if (!in.Sub(layer.channels[c].length, data))
            return PSD_STATUS_BAD_FORMAT;
        const int shift = ShiftOf(layer.channels[c].id);
        if (shift < 0 || count == 0)
            continue; // masks and extra channels are skipped by their length
        const psd_status rc = DecodeChannel(data, plane, width, height);
        if (rc != PSD_STATUS_OK)
            return rc;
        // Clears just this channel's byte: for green, shift 8, keep is 0xFFFF00FF, so the channels
        // can arrive in any order.
        const uint32_t keep = ~(0xFFu << shift);
        for (size_t i = 0; i < count; ++i)
            rec.image_data[i] = (rec.image_data[i] & keep) | (uint32_t(plane[i]) << shift);
    }
    return PSD_STATUS_OK;
}

psd_status ReadLayers(ByteReader& in, psd_context& doc)
{
    // Widened to int before its sign is dropped: -3 means 3 layers, and even -32768 turns into
    // 32768 without overflow.
    int16_t signedCount;
    if (!in.I16(signedCount))
        return PSD_STATUS_BAD_FORMAT;
    // A negative count only says that the first alpha channel holds the merged transparency.
    const int count = signedCount < 0 ? -int(signedCount) : int(signedCount);
    if (count == 0)
        return PSD_STATUS_OK;
    doc.layer_records = new (std::nothrow) psd_layer_record[count];
    std::unique_ptr<LayerHeader[]> headers(new (std::nothrow) LayerHeader[count]);
    if (!doc.layer_records || !headers)
        return PSD_STATUS_TOO_LARGE;
    // Set only once the array exists, because psd_image_free indexes the array up to this count.
    doc.layer_count = count;

    psd_status rc = PSD_STATUS_OK;
    uint64_t totalBytes = 0;
    size_t largest = 0;
    for (int i = 0; i < count && rc == PSD_STATUS_OK; ++i) {
        headers[i].record = &doc.layer_records[i];
        rc = ReadLayerHeader(in, headers[i], totalBytes);
        const size_t area = size_t(doc.layer_records[i].width) * size_t(doc.layer_records[i].height);
        if (area > largest)
            largest = area;
    }
    std::unique_ptr<uint8_t[]> plane;
    if (rc == PSD_STATUS_OK && largest > 0) {
        // One buffer for the largest layer serves them all, as each channel is merged into the
        // pixels before the next is decoded.
        plane.reset(new (std::nothrow) uint8_t[largest]);
        if (!plane)
            rc = PSD_STATUS_TOO_LARGE;
    }
    // The reader now stands just past the last header, where the first layer's channel data
    // begins.
    for (int i = 0; i < count && rc == PSD_STATUS_OK; ++i)
        rc = ReadLayerPixels(in, headers[i], plane.get());
    return rc;
}

psd_status ReadDocument(ByteReader in, psd_context& doc)
{
    char signature[4];
    uint16_t version, channels, depth, mode;
    uint32_t height, width;
    if (!in.Bytes(signature, 4) || std::memcmp(signature, kSignature, 4) != 0 || !in.U16(version))
        return PSD_STATUS_BAD_FORMAT;
    // Checked before the rest of the header, so a document of another version is reported as
    // unsupported and not as damaged.
    if (version != kVersionPsd)
        return PSD_STATUS_UNSUPPORTED;
    if (!in.Skip(kHeaderReservedBytes) || !in.U16(channels) || !in.U32(height) || !in.U32(width) || !in.U16(depth) ||
        !in.U16(mode))
        return PSD_STATUS_BAD_FORMAT;
    if (channels == 0 || channels > kMaxDocumentChannels)
        return PSD_STATUS_BAD_FORMAT;
    if (depth != kDepth8 || mode != kModeRgb)
        return PSD_STATUS_UNSUPPORTED;
    if (width == 0 || height == 0 || width > kPsdMaxSide || height > kPsdMaxSide)
        return PSD_STATUS_TOO_LARGE;

    // Each section starts with its length in bytes, so length is reused for one after another. The
    // merged image that follows the layer section is not read.
    uint32_t length;
    if (!in.U32(length) || !in.Skip(length)) // colour-mode data
        return PSD_STATUS_BAD_FORMAT;
    if (!in.U32(length) || !in.Skip(length)) // image resources
        return PSD_STATUS_BAD_FORMAT;
    ByteReader layerAndMask;
    if (!in.U32(length) || !in.Sub(length, layerAndMask))
        return PSD_STATUS_BAD_FORMAT;
    // No layer section is not an error: the document loads with no layers.
    if (length == 0)
        return PSD_STATUS_OK;
    ByteReader layerInfo;
    if (!layerAndMask.U32(length) || !layerAndMask.Sub(length, layerInfo))
        return PSD_STATUS_BAD_FORMAT;
    if (length == 0)
        return PSD_STATUS_OK;
    return ReadLayers(layerInfo, doc);
}

} // namespace

psd_status psd_image_load_memory(psd_context** out, const void* data, size_t size)
{
    if (!out)
        return PSD_STATUS_BAD_ARGUMENT;
    *out = nullptr;
    // Null data of size 0 passes here and then fails in ReadDocument as a bad format.
    if (!data && size > 0)
        return PSD_STATUS_BAD_ARGUMENT;
    psd_context* doc = new (std::nothrow) psd_context;
    if (!doc)
        return PSD_STATUS_TOO_LARGE;
    // Names and pixels are copied into the document, so the caller may release data once this
    // returns.
    const psd_status rc = ReadDocument(ByteReader(data, size, ByteReader::kBigEndian), *doc);
    if (rc != PSD_STATUS_OK) {
        psd_image_free(doc);
        return rc;
    }
    *out = doc;
    return PSD_STATUS_OK;
}

psd_status psd_image_load(psd_context** out, const char* file_name)
{
    if (!out)
        return PSD_STATUS_BAD_ARGUMENT;
    *out = nullptr;
    if (!file_name)
        return PSD_STATUS_BAD_ARGUMENT;
    struct stat st;
    // Rejects directories and devices, for which st_size would not give a length to read.
    if (stat(file_name, &st) != 0 || !S_ISREG(st.st_mode))
        return PSD_STATUS_NO_FILE;
    if (uint64_t(st.st_size) > kPsdMaxFileBytes)
        return PSD_STATUS_TOO_LARGE;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(file_name, "rb"), &std::fclose);
    if (!f)
        return PSD_STATUS_NO_FILE;
    const size_t size = size_t(st.st_size);
    // At least one byte, so an empty file still gets a valid buffer and is then turned down by the
    // parser.
    const std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size > 0 ? size : 1]);
    if (!buffer)
        return PSD_STATUS_TOO_LARGE;
    if (std::fread(buffer.get(), 1, size, f.get()) != size)
        return PSD_STATUS_NO_FILE;
    return psd_image_load_memory(out, buffer.get(), size);
}

// Also accepts a document that failed part-way. Pointers to its layer records, such as
// PsdFileLayer::mLayer, are invalid afterwards.
psd_status psd_image_free(psd_context* context)
{
    if (!context)
        return PSD_STATUS_BAD_ARGUMENT;
    for (int i = 0; i < context->layer_count; ++i)
        delete[] context->layer_records[i].image_data;
    delete[] context->layer_records;
    delete context;
    return PSD_STATUS_OK;
}

// Returns string literals, so the caller has nothing to release.
const wchar_t* PsdStatusText(psd_status status)
{
    switch (status) {
    case PSD_STATUS_OK: return L"no error";
    case PSD_STATUS_NO_FILE: return L"missing, unreadable or too large a file";
    case PSD_STATUS_BAD_FORMAT: return L"not a PSD document, or a damaged one";
    case PSD_STATUS_UNSUPPORTED: return L"a depth, colour mode, version or compression that is not read";
    case PSD_STATUS_TOO_LARGE: return L"larger than the size limits";
    case PSD_STATUS_BAD_ARGUMENT: return L"no document asked for";
    default: return L"unknown error";
    }
}

} // namespace file
