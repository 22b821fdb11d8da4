/*
 * Feeds documents built by the writer to the PSD reader, mostly from memory, and checks the
 * decoded records or the status that refuses them. The records stay in file order, bottom layer
 * first and included, with group records among them; pixels are 32-bit ARGB values in rows from
 * the top. Damaged input is made by changing the document before writing or by patching the
 * written bytes at known offsets. A successful load yields a context that has to be freed, while a
 * refused one is expected to leave the pointer null.
 */
#include "PsdWriter.h"

#include "file/PsdReader.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace file;
using psd_writer::Document;
using psd_writer::Layer;

namespace {

// Ties one load to a scope, so the context is freed even when an ASSERT leaves the test early.
// After a refused load the destructor passes null to psd_image_free.
struct Loaded
{
    psd_context* doc = nullptr;
    psd_status rc = -1;
    // Callers often pass a temporary string that is gone once the object is built, so the context
    // must not point into these bytes.
    explicit Loaded(const std::string& bytes) { rc = psd_image_load_memory(&doc, bytes.data(), bytes.size()); }
    ~Loaded() { psd_image_free(doc); }
};

Document ThreeLayers(bool rle)
{
    Document d;
    d.layers = {psd_writer::Plain("bottom", 0, 0, 2, 2, rle), psd_writer::Plain("middle", 5, 6, 3, 2, rle),
                psd_writer::Plain("top", -1, 2, 4, 3, rle)};
    return d;
}

} // namespace

TEST(PsdReader, RawAndRleLayersDecodeToArgbPixelsTopToBottomRows)
{
    for (bool rle : {false, true}) {
        SCOPED_TRACE(rle ? "rle" : "raw");
        Loaded l(psd_writer::Write(ThreeLayers(rle)));
        ASSERT_EQ(l.rc, PSD_STATUS_OK);
        ASSERT_EQ(l.doc->layer_count, 3);
        // Index 2 is the top layer because records are kept bottom first, as they lie in the file.
        const psd_layer_record& top = l.doc->layer_records[2];
        EXPECT_STREQ(top.layer_name, "top");
        EXPECT_EQ(top.left, -1);
        EXPECT_EQ(top.top, 2);
        EXPECT_EQ(top.width, 4);
        EXPECT_EQ(top.height, 3);
        EXPECT_EQ(top.layer_type, PSD_LAYER_NORMAL);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(top.image_data[y * 4 + x], psd_writer::GradientPixel(x, y)) << x << "," << y;
        EXPECT_STREQ(l.doc->layer_records[0].layer_name, "bottom");
    }
}

TEST(PsdReader, RleRunsAndLiteralsAcrossLongRows)
{
    // A PackBits packet covers at most 128 bytes, so a row of 300 needs several per channel.
    Layer layer = psd_writer::Plain("runs", 0, 0, 300, 2, true);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 300; ++x)
            layer.pixels.push_back(x < 200 ? 0x11223344u : 0xFF000000u | uint32_t(x * 7 + y));
    Document d;
    d.layers = {layer};
    Loaded l(psd_writer::Write(d));
    ASSERT_EQ(l.rc, PSD_STATUS_OK);
    EXPECT_EQ(0, std::memcmp(l.doc->layer_records[0].image_data, layer.pixels.data(), layer.pixels.size() * 4));
}

TEST(PsdReader, MissingAlphaIsOpaqueAndOpacityAndNamePaddingAreRead)
{
    Document d;
    // Names of every padding remainder, so a misread pad shows up in the next record.
    for (const char* name : {"", "a", "ab", "abc", "abcd", "abcde"}) {
        // Length byte and name are padded to a multiple of four. Names of 0 to 5 letters take 1 to
        // 6 bytes, so they need 3, 2, 1, 0, 3 and 2 bytes of padding.
        Layer layer = psd_writer::Plain(name, 0, 0, 1, 1);
        layer.alpha = false;
        layer.opacity = static_cast<uint8_t>(std::strlen(name) * 40);
        // The alpha byte is 0 here, so the FF expected below can only come from the default for a
        // missing channel.
        layer.pixels = {0x00ABCDEFu};
        d.layers.push_back(layer);
    }
    Loaded l(psd_writer::Write(d));
    ASSERT_EQ(l.rc, PSD_STATUS_OK);
    ASSERT_EQ(l.doc->layer_count, 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(std::strlen(l.doc->layer_records[i].layer_name), size_t(i));
        EXPECT_EQ(l.doc->layer_records[i].opacity, i * 40);
        EXPECT_EQ(l.doc->layer_records[i].image_data[0], 0xFFABCDEFu);
    }
}

TEST(PsdReader, GroupRecordsAndDividersGetTheirTypes)
{
    Document d;
    Layer closed = psd_writer::GroupStart("closed");
    closed.section = psd_writer::Section::ClosedFolder;
    // Stored bottom first, a group's end record comes before its content and its start record
    // after it.
    d.layers = {psd_writer::GroupEnd(), psd_writer::Plain("x", 0, 0, 1, 1), psd_writer::GroupStart("open"),
                psd_writer::GroupEnd(), closed};
    Loaded l(psd_writer::Write(d));
    ASSERT_EQ(l.rc, PSD_STATUS_OK);
    const int expected[] = {PSD_LAYER_GROUP_END, PSD_LAYER_NORMAL, PSD_LAYER_GROUP, PSD_LAYER_GROUP_END,
                            PSD_LAYER_GROUP};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(l.doc->layer_records[i].layer_type, expected[i]) << i;
    // A group end carries no picture, so its image_data is null and has to be checked before use.
    EXPECT_EQ(l.doc->layer_records[0].image_data, nullptr);
}

TEST(PsdReader, DocumentWithoutLayersLoadsEmpty)
{
    Document d;
    Loaded l(psd_writer::Write(d));
    // Having no layers is a success with an empty context, not an error.
    ASSERT_EQ(l.rc, PSD_STATUS_OK);
    EXPECT_EQ(l.doc->layer_count, 0);
}

TEST(PsdReader, RefusesWhatItDoesNotRead)
{
    struct Case
    {
        const char* what;
        void (*change)(Document&);
        psd_status rc;
    };
    // Features of the format that are not read count as unsupported, while values that make no
    // sense, such as compression 9 or a negative width, are a bad format. The cap is tested with
    // the first side length beyond it.
    const Case cases[] = {
        {"large-document version", [](Document& d) { d.version = 2; }, PSD_STATUS_UNSUPPORTED},
        {"16-bit depth", [](Document& d) { d.depth = 16; }, PSD_STATUS_UNSUPPORTED},
        {"grayscale mode", [](Document& d) { d.mode = 1; }, PSD_STATUS_UNSUPPORTED},
        {"zip channels", [](Document& d) { d.compressionOverride = 2; }, PSD_STATUS_UNSUPPORTED},
        {"unknown compression", [](Document& d) { d.compressionOverride = 9; }, PSD_STATUS_BAD_FORMAT},
        {"document side past the cap", [](Document& d) { d.width = kPsdMaxSide + 1; }, PSD_STATUS_TOO_LARGE},
        {"negative layer width", [](Document& d) { d.layers[1].width = -3; }, PSD_STATUS_BAD_FORMAT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, so that one change does not carry over into the next.
        Document d = ThreeLayers(false);
        c.change(d);
        Loaded l(psd_writer::Write(d));
        EXPECT_EQ(l.rc, c.rc);
        EXPECT_EQ(l.doc, nullptr);
    }
}

TEST(PsdReader, HugeLayerIsRefusedBeforeAnythingIsAllocated)
{
    // A 30000 x 30000 layer whose rows are declared RLE but never stored.
    Document d;
    d.layers = {psd_writer::Plain("huge", 0, 0, 1, 1)};
    std::string bytes = psd_writer::Write(d);
    // The sum is 44, where the first layer's rectangle starts as top, left, bottom, right. Its
    // last two values therefore begin 8 bytes later, at 52.
    const size_t rect = 26 + 4 + 4 + 4 + 4 + 2;   // header, three lengths, layer info length, count
    // 0x7530 is 30000, stored big-endian, first as bottom and then as right.
    const char bottomRight[8] = {0, 0, 0x75, 0x30, 0, 0, 0x75, 0x30};
    bytes.replace(rect + 8, 8, bottomRight, 8);
    Loaded l(bytes);
    // The status matters: at four bytes a pixel this layer would need 3.6 GB, and the size has to
    // be refused before the absent pixel data is noticed.
    EXPECT_EQ(l.rc, PSD_STATUS_TOO_LARGE);
}

TEST(PsdReader, EveryTruncationAndGarbageFailsCleanly)
{
    const std::string good = psd_writer::Write(ThreeLayers(true));
    // The longest piece tried lacks three bytes; a loss of only the last one or two is not
    // covered. The first is empty input.
    for (size_t n = 0; n < good.size() - 2; ++n) {
        Loaded l(good.substr(0, n));
        EXPECT_NE(l.rc, PSD_STATUS_OK) << n;
    }
    // Corrupt every byte in turn; whatever the reader says, it must not crash or overrun.
    for (size_t i = 0; i < good.size(); ++i) {
        std::string bad = good;
        // XOR with a value other than zero changes each byte for certain, so no round tests the
        // intact file again.
        bad[i] = static_cast<char>(bad[i] ^ 0xA5);
        Loaded l(bad);
        // Some changes, such as one in a pixel value, still give a readable file, so success is
        // allowed and only the widths are checked.
        if (l.rc == PSD_STATUS_OK) {
            for (int k = 0; k < l.doc->layer_count; ++k)
                EXPECT_LE(l.doc->layer_records[k].width, int(kPsdMaxSide));
        }
    }
    Loaded garbage(std::string(1000, '\x7f'));
    EXPECT_EQ(garbage.rc, PSD_STATUS_BAD_FORMAT);
}

TEST(PsdReader, RleRowThatOverrunsItsWidthIsRefused)
{
    Document d;
    Layer layer = psd_writer::Plain("row", 0, 0, 4, 1, true);
    // Four different alpha values make the writer store the row as a literal, the pattern searched
    // for below.
    layer.pixels = {0x80000000u, 0x81000000u, 0x82000000u, 0x83000000u};
    d.layers = {layer};
    std::string bytes = psd_writer::Write(d);
    // The alpha channel: RLE, one row of 5 bytes holding the literal 80 81 82 83.
    const size_t at = bytes.find(std::string("\x00\x01\x00\x05\x03\x80\x81\x82\x83", 9));
    // Fatal, because without a match the write below would land outside the string.
    ASSERT_NE(at, std::string::npos);
    bytes[at + 4] = static_cast<char>(0xFB); // now a run of 5 copies of 0x80 in a 4-pixel row
    Loaded l(bytes);
    // The stored row length is still 5, so the file's structure holds and it is the decoded width
    // that gives the error.
    EXPECT_EQ(l.rc, PSD_STATUS_BAD_FORMAT);
}

TEST(PsdReader, LoadsFromPathAndRefusesMissingFilesAndFolders)
{
    testing_support::TempDir dir;
    ASSERT_TRUE(testing_support::WriteFile(dir / "doc.psd", psd_writer::Write(ThreeLayers(false))));
    psd_context* doc = nullptr;
    ASSERT_EQ(psd_image_load(&doc, (dir / "doc.psd").c_str()), PSD_STATUS_OK);
    EXPECT_EQ(doc->layer_count, 3);
    psd_image_free(doc);
    // doc still holds the freed address here, so the null checked next proves that a failed load
    // resets the output.
    EXPECT_EQ(psd_image_load(&doc, (dir / "missing.psd").c_str()), PSD_STATUS_NO_FILE);
    EXPECT_EQ(doc, nullptr);
    // A folder is reported in the same way as a missing file.
    EXPECT_EQ(psd_image_load(&doc, dir.Path().c_str()), PSD_STATUS_NO_FILE);
    // There is no file "x" either, so this status shows that the null output is noticed before the
    // path is tried.
    EXPECT_EQ(psd_image_load(nullptr, "x"), PSD_STATUS_BAD_ARGUMENT);
}
