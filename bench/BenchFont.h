#pragma once
// The text scene's bitmap font, made at run time: one page of blocky glyphs
// for letters and digits, every glyph the same size and advance, no
// kerning. Path A loads it as any ".fnt" font; path B places the same
// glyph rectangles itself with the same metrics.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/ZUResultEnum.h"

#include "Atlas.h"

namespace render {
class BMFont;
class Render;
} // namespace render

constexpr int kFontPageSize = 256;
constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 12;
constexpr int kGlyphSlot = 16; // glyphs sit at the corners of 16 x 16 slots
constexpr int kGlyphXOffset = 1;
constexpr int kGlyphYOffset = 2;
constexpr int kGlyphAdvance = 10;
constexpr int kFontLineHeight = 15;

class BenchFont
{
public:
    BenchFont();
    ~BenchFont();

    ZUResultEnum WriteFiles();
    ZUResultEnum Load(render::Render& render);
    void Unload();

    // The characters the font has, in page order.
    static const std::wstring& Characters();
    CellRect Glyph(wchar_t c) const;
    const std::vector<uint32_t>& PagePixels() const { return mPixels; }
    render::BMFont* Font() const { return mFont.get(); }

private:
    std::vector<uint32_t> mPixels;
    std::map<wchar_t, CellRect> mGlyphs;
    std::unique_ptr<render::BMFont> mFont;
};
