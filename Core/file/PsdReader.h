#pragma once
// A small reader of layered Photoshop documents: the layer records of an
// 8-bit RGB document with raw or RLE (PackBits) channels, groups included.
// It gives the PSD image container exactly what it needs: the records from
// the bottom layer (index 0) to the top one, each with its decoded pixels.
// Everything read from the file is bounds-checked; depths, colour modes and
// compressions it does not read make the load fail.
#include <cstddef>
#include <cstdint>

namespace file {

typedef int psd_status;

enum : psd_status
{
    PSD_STATUS_OK = 0,
    PSD_STATUS_NO_FILE = 1,     // missing, unreadable or too large a file
    PSD_STATUS_BAD_FORMAT = 2,  // not a PSD, or a length or run out of bounds
    PSD_STATUS_UNSUPPORTED = 3, // depth, colour mode, version or compression not read
    PSD_STATUS_TOO_LARGE = 4,   // past the size caps below
    PSD_STATUS_BAD_ARGUMENT = 5,
};

// Caps that keep a damaged or hostile file from exhausting memory.
const uint32_t kPsdMaxSide = 30000;                       // pixels, per layer and document side
const uint64_t kPsdMaxLayerBytes = 256ull * 1024 * 1024;  // decoded bytes of one layer
const uint64_t kPsdMaxTotalBytes = 1024ull * 1024 * 1024; // decoded bytes of all layers
const uint64_t kPsdMaxFileBytes = 1024ull * 1024 * 1024;  // bytes of the file itself
const unsigned kPsdMaxNameBytes = 255;                    // a Pascal string's limit

// Layer kinds, as the section-divider setting of a record gives them.
enum : int
{
    PSD_LAYER_NORMAL = 0,
    PSD_LAYER_GROUP_END = 1, // the bounding divider that closes a group
    PSD_LAYER_GROUP = 2,     // the group's own record (open or closed folder)
};

struct psd_layer_record
{
    int layer_type = PSD_LAYER_NORMAL;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int opacity = 255;                          // 0 to 255
    char layer_name[kPsdMaxNameBytes + 1] = {}; // zero-terminated bytes
    // width x height values 0xAARRGGBB, rows top to bottom; null when empty.
    uint32_t* image_data = nullptr;
};

struct psd_context
{
    int layer_count = 0;                       // number of records
    psd_layer_record* layer_records = nullptr; // index 0 = bottom layer
};

// Reads the whole document at the path (UTF-8, relative to the working
// folder). On success *out receives a new document to be freed with
// psd_image_free; on failure *out is null and the result is non-zero.
psd_status psd_image_load(psd_context** out, const char* file_name);
// The same from bytes in memory.
psd_status psd_image_load_memory(psd_context** out, const void* data, size_t size);
// Frees the document, every record and its pixels; null is allowed.
psd_status psd_image_free(psd_context* context);

// Why a load failed, for a message: "not a PSD document, or a damaged one", ...
const wchar_t* PsdStatusText(psd_status status);

} // namespace file
