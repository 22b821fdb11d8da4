// Bitmap fonts: the input as a ".fnt" document beside two page images,
// loaded through the recording back end of the drawing tests (no GL), then
// sample texts laid out in lines and page runs and measured, wrapped and
// not, justified each way, with and without a replacement glyph.
#include "FuzzSupport.h"

#include "DrawTestSupport.h"
#include "ImageFileWriter.h"
#include "render/BMFont.h"

#include <string>
#include <vector>

namespace {

// Each input is saved under this one name, replacing the last, and the font name below is the same
// path without its ".fnt" ending.
const char kFontFile[] = "fonts/fuzz.fnt";
const wchar_t kFontName[] = L"fonts/fuzz";
const char* const kPageFiles[] = {"fonts/test_0.png", "fonts/test_1.png", "fonts/page.png"};
const int kPageSide = 64;
// Between them the texts hold a tab, a blank line, a letter outside ASCII, leading and trailing
// spaces, a long unbroken word and no characters at all.
const wchar_t* const kTexts[] = {L"abc defgh\tab", L"a\nb\n\nx?z \u00e9", L"  aaaaaaaaaaaaaaaa bbbbbbbb  ", L""};
const float kWrapWidths[] = {0.0f, 25.0f, 1.0f, -5.0f};
const render::EJustification kJustifications[] = {render::JUSTIFY_LEFT, render::JUSTIFY_CENTER,
                                                   render::JUSTIFY_RIGHT, render::JUSTIFY_FULL};

// Built on the first call and kept for the whole process, so the renderer outlives every font that
// points to it. The page paths are relative, so the first call must come after the process has
// moved into its private folder.
testing_draw::DrawRender* Renderer()
{
    static testing_draw::DrawRender* render = [] {
        auto* r = new testing_draw::DrawRender;
        r->Init();
        const std::string png =
            testing_images::WritePng(kPageSide, kPageSide, std::vector<testing_images::Rgba>(
                                                               kPageSide * kPageSide, {255, 255, 255, 255}));
        for (const char* page : kPageFiles)
            fuzz_support::WriteFile(page, reinterpret_cast<const uint8_t*>(png.data()), png.size());
        return r;
    }();
    return render;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Fetched before the load, because the first call also writes the page images that a font
    // document may name.
    testing_draw::DrawRender* render = Renderer();
    if (!fuzz_support::WriteFile(kFontFile, data, size))
        return 0;
    render::BMFont font;
    font.Init(kFontName);
    font.mRenderer = render;
    if (font.Load() != 0)
        return 0;
    float sum = 0.0f;
    for (const wchar_t* text : kTexts) {
        for (float width : kWrapWidths) {
            for (render::EJustification justification : kJustifications) {
                // The zero character stands for no replacement: it ends the test below early and
                // leaves the glyph null.
                for (wchar_t replacement : {L'\0', L'?'}) {
                    render::FontDrawInfo info;
                    info.mMaxWidth = width;
                    info.mJustification = justification;
                    info.mReplacementChar = replacement;
                    // The availability test comes first because at() throws for a missing key. The
                    // pointer leads into the font's own table, so it must not be used after
                    // UnLoad.
                    render::tagBMCharacter* glyph =
                        replacement && font.IsCharacterAvail(replacement) ? &font.mChars.at(replacement) : nullptr;
                    render::font::DrawLineInfoCont lines;
                    font.GetLinesInfo(text, info, glyph, lines);
                    render::font::BatchInfoCont batches;
                    font.GetBatchesInfo(text, info, glyph, lines, batches);
                    render::FontOutputInfo out;
                    font.DrawString(nullptr, nullptr, text, info, &out);
                    sum += out.mWidth + out.mHeight + float(lines.size()) + float(batches.size());
                }
            }
        }
    }
    // Only a NaN differs from itself, so this passes 1 for an ordinary sum and 0 for a NaN.
    // Converting the float itself would be undefined for a NaN or a value out of range.
    fuzz_support::Keep(unsigned(sum == sum));
    font.UnLoad();
    return 0;
}
