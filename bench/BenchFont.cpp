#include "BenchFont.h"

#include <cstdio>
#include <sys/stat.h>

#include "render/BMFont.h"

#include "Scene.h"

namespace {

const char* const kFontFolder = "font";
const char* const kFontPage = "bench_0.tga";
const wchar_t* const kFontName = L"font/bench";
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

} // namespace

const std::wstring& BenchFont::Characters()
{
    static const std::wstring chars = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    return chars;
}

BenchFont::BenchFont() : mPixels(static_cast<size_t>(kFontPageSize) * kFontPageSize, 0u)
{
    const int perRow = kFontPageSize / kGlyphSlot;
    const std::wstring& chars = Characters();
    for (size_t i = 0; i < chars.size(); ++i) {
        const CellRect r{static_cast<int>(i % perRow) * kGlyphSlot, static_cast<int>(i / perRow) * kGlyphSlot,
                         kGlyphWidth, kGlyphHeight};
        mGlyphs[chars[i]] = r;
        // A blocky pattern of 2 x 2 pixel blocks from the character code.
        SplitMix bits(static_cast<uint64_t>(chars[i]));
        for (int by = 0; by < kGlyphHeight / 2; ++by) {
            const uint64_t row = bits.Next();
            for (int bx = 0; bx < kGlyphWidth / 2; ++bx) {
                if (((row >> bx) & 1u) == 0)
                    continue;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        mPixels[static_cast<size_t>(r.y + 2 * by + dy) * kFontPageSize + r.x + 2 * bx + dx] =
                            kOpaqueWhite;
            }
        }
    }
}

BenchFont::~BenchFont() = default;

CellRect BenchFont::Glyph(wchar_t c) const
{
    const auto it = mGlyphs.find(c);
    return it != mGlyphs.end() ? it->second : CellRect{0, 0, 0, 0};
}

ZUResultEnum BenchFont::WriteFiles()
{
    mkdir(kFontFolder, 0700);
    const std::string folder = std::string(kFontFolder) + "/";
    if (!WriteTga(folder + kFontPage, kFontPageSize, kFontPageSize, mPixels))
        return 1;
    std::string fnt = "<?xml version=\"1.0\"?>\n<font>\n"
                      "  <info face=\"Bench\" size=\"12\" bold=\"0\" italic=\"0\" charset=\"\" unicode=\"1\" "
                      "stretchH=\"100\" smooth=\"1\" aa=\"1\" padding=\"0,0,0,0\" spacing=\"0,0\" outline=\"0\"/>\n";
    char line[256];
    std::snprintf(line, sizeof line,
                  "  <common lineHeight=\"%d\" base=\"%d\" scaleW=\"%d\" scaleH=\"%d\" pages=\"1\" packed=\"0\" "
                  "alphaChnl=\"0\" redChnl=\"4\" greenChnl=\"4\" blueChnl=\"4\"/>\n",
                  kFontLineHeight, kGlyphYOffset + kGlyphHeight, kFontPageSize, kFontPageSize);
    fnt += line;
    fnt += std::string("  <pages>\n    <page id=\"0\" file=\"") + kFontPage + "\" />\n  </pages>\n";
    std::snprintf(line, sizeof line, "  <chars count=\"%zu\">\n", mGlyphs.size());
    fnt += line;
    for (const auto& [c, r] : mGlyphs) {
        std::snprintf(line, sizeof line,
                      "    <char id=\"%d\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" xoffset=\"%d\" yoffset=\"%d\" "
                      "xadvance=\"%d\" page=\"0\" chnl=\"15\" />\n",
                      static_cast<int>(c), r.x, r.y, r.w, r.h, kGlyphXOffset, kGlyphYOffset, kGlyphAdvance);
        fnt += line;
    }
    fnt += "  </chars>\n</font>\n";
    return WriteTextFile(folder + "bench.fnt", fnt) ? 0 : 1;
}

ZUResultEnum BenchFont::Load(render::Render& render)
{
    mFont.reset(new render::BMFont);
    mFont->Init(kFontName);
    mFont->mRenderer = &render;
    return mFont->Load();
}

void BenchFont::Unload()
{
    if (mFont)
        mFont->UnLoad();
    mFont.reset();
}
