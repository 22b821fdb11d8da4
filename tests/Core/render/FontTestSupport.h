#pragma once
// The fixture font: a ".fnt" description of ours with letters a to h, a
// blank of advance 5, a tab of 20, the replacement "?" and "x" on a second
// page, and a kerning of -2 for "ab". Letters advance 10 and their boxes are
// 8 x 12, placed at (1, 4) from the pen; the pages are 64 x 64.
#include <string>

#include "TempDir.h"
#include "DrawTestSupport.h"

namespace testing_draw {

inline std::string FixtureFontText()
{
    return testing_support::ReadFile(testing_support::SourceDir() + "/Core/render/fixtures/fonts/test.fnt");
}

// Writes fnt as folder/name.fnt and the two pages beside it, in the working
// folder; pageColor fills the pages.
inline void WriteFontFiles(const std::string& folder, const std::string& name, const std::string& fnt,
                           testing_images::Rgba pageColor = {255, 255, 255, 255})
{
    const std::vector<testing_images::Rgba> pixels(64 * 64, pageColor);
    testing_support::WriteFile(folder + "/" + name + ".fnt", fnt);
    testing_support::WriteFile(folder + "/test_0.png", testing_images::WritePng(64, 64, pixels));
    testing_support::WriteFile(folder + "/test_1.png", testing_images::WritePng(64, 64, pixels));
}

} // namespace testing_draw
