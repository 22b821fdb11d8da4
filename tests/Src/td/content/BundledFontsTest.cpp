// The bundled bitmap fonts load through the engine's font reader, as the
// main board loads them, and have every glyph the game writes with them.
#include "TdTestSupport.h"

#include "../../../Core/render/DrawTestSupport.h"
#include "td/data/LocalStrings.h"
#include "td/progress/TDTutorial.h"

#include "Resource/ResourceManager.h"
#include "base/ImageInfo.h"
#include "file/FileManager.h"
#include "file/ImageContainer.h"
#include "file/FileUtils.h"
#include "render/BMFont.h"
#include "render/Image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <tinyxml2.h>
#include <unistd.h>

using td_test::W;

namespace {

struct BoardFont
{
    const wchar_t* name;
    float size; // the line height its name gives
};

// In the order the board loads them.
const BoardFont kBoardFonts[] = {
    {L"td/data/fonts/main_32_1", 32.0f}, {L"td/data/fonts/main_32_2", 32.0f}, {L"td/data/fonts/main_42_1", 42.0f},
    {L"td/data/fonts/main_42_2", 42.0f}, {L"td/data/fonts/main_80", 80.0f},   {L"td/data/fonts/main_42_3", 42.0f},
};

// Every character of the string table, the digits and signs of counters,
// and the Latin-1 letters a player may type into a profile name.
std::set<wchar_t> WrittenCharacters()
{
    std::set<wchar_t> wanted;
    for (wchar_t c = 0x20; c <= 0x7E; ++c)
        wanted.insert(c);
    for (wchar_t c = 0xA0; c <= 0xFF; ++c)
        wanted.insert(c);
    for (wchar_t c : W(file::GetFileAsString(L"td/strings.csv", nullptr)))
        if (c >= 0x20)
            wanted.insert(c);
    return wanted;
}

class BundledFonts : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(r.Init(), 0); }

    resource::ResPtr<render::BMFont> Load(const wchar_t* name)
    {
        resource::ResPtr<render::BMFont> font = resource::ResourceManager::Instance()->Get<render::BMFont>(name);
        if (font) {
            font->mRenderer = &r;
            EXPECT_EQ(font->Load(), 0);
        }
        return font;
    }

    // The bundled resources are the working folder while the test runs.
    testing_support::InFolder mResources{TD_RESOURCES_DIR};
    testing_draw::DrawRender r;
};

} // namespace

TEST_F(BundledFonts, EveryBoardFontLoadsWithTheGlyphsTheGameWrites)
{
    const std::set<wchar_t> wanted = WrittenCharacters();
    // The string table was read: its letters are among the wanted ones.
    ASSERT_GT(wanted.size(), 190u);
    for (const BoardFont& entry : kBoardFonts) {
        SCOPED_TRACE(td_test::U(entry.name));
        resource::ResPtr<render::BMFont> font = Load(entry.name);
        ASSERT_TRUE(font);
        ASSERT_TRUE(font->IsLoaded());
        EXPECT_EQ(font->GetHeight(), entry.size);
        EXPECT_EQ(font->GetLineSpacing(), entry.size);
        // The baseline lies inside the line, below its middle.
        EXPECT_GT(font->GetAscent(), entry.size / 2);
        EXPECT_LT(font->GetAscent(), entry.size);

        std::wstring missing;
        for (wchar_t c : wanted)
            if (!font->IsCharacterAvail(c))
                missing += c;
        EXPECT_TRUE(missing.empty()) << "missing: " << td_test::U(missing);

        ASSERT_FALSE(font->mPages.empty());
        for (render::Image* page : font->mPages) {
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(static_cast<float>(page->mWidth), font->mScaleW);
            EXPECT_EQ(static_cast<float>(page->mHeight), font->mScaleH);
        }
        for (const auto& [code, glyph] : font->mChars) {
            SCOPED_TRACE(static_cast<unsigned>(code));
            EXPECT_LT(glyph.page, font->mPages.size());
            EXPECT_GE(glyph.x, 0.0f);
            EXPECT_GE(glyph.y, 0.0f);
            EXPECT_LE(glyph.x + glyph.width, font->mScaleW);
            EXPECT_LE(glyph.y + glyph.height, font->mScaleH);
            EXPECT_GE(glyph.xadvance, 0.0f);
        }
        // Letters have ink and blanks none, so text can be seen and spaced.
        EXPECT_GT(font->mChars.at(L'W').width, 0.0f);
        EXPECT_EQ(font->mChars.at(L' ').width, 0.0f);
        EXPECT_GT(font->mChars.at(L' ').xadvance, 0.0f);

        // A HUD text measures one line high and about as wide as its letters.
        render::FontDrawInfo info;
        render::FontOutputInfo out;
        const std::wstring text = L"Next wave in 25";
        ASSERT_EQ(font->DrawString(nullptr, nullptr, text, info, &out), 0);
        EXPECT_EQ(out.mHeight, entry.size);
        EXPECT_GT(out.mWidth, entry.size * 0.25f * text.size());
        EXPECT_LT(out.mWidth, entry.size * 1.0f * text.size());
    }
}

// The lessons are written in the board's small font, wrapped at their text
// place's width and centred on it: every line must lie on the lesson's
// plate, inside the place's height.
TEST_F(BundledFonts, EveryLessonOfTheTutorialFitsItsTextPlace)
{
    resource::ResPtr<render::BMFont> font = Load(L"td/data/fonts/main_32_1");
    ASSERT_TRUE(font);
    std::unique_ptr<file::ImageContainer> view(
        file::FileManager::Instance()->CreateImageContainer(TDTutorial::kViewLayout));
    ASSERT_NE(view, nullptr);
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse(file::GetFileAsString(TDTutorial::kStepFile, nullptr).c_str()), tinyxml2::XML_SUCCESS);
    int texts = 0;
    for (const tinyxml2::XMLElement* element = doc.RootElement()->FirstChildElement("step"); element != nullptr;
         element = element->NextSiblingElement("step")) {
        TDTutorialStep step;
        step.parseXML(element);
        for (const auto& [place, text] : step.texts) {
            SCOPED_TRACE(td_test::U(place + L": " + text));
            const base::ImageInfo* info = view->GetImageInfo(place);
            ASSERT_NE(info, nullptr);
            render::FontDrawInfo draw;
            draw.mMaxWidth = info->mPixelRect.width;
            draw.mJustification = render::JUSTIFY_CENTER;
            render::FontOutputInfo out;
            ASSERT_EQ(font->DrawString(nullptr, nullptr, text, draw, &out), 0);
            EXPECT_LE(out.mWidth, info->mPixelRect.width);
            EXPECT_LE(out.mHeight, info->mPixelRect.height);
            ++texts;
        }
    }
    EXPECT_GT(texts, 0);
}
