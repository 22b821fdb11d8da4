/*
 * Checks two kinds of button without a real screen: HUDButtonOver, built from the folders of an
 * image container, and HUDLayerButton, built from two frame entries. The fixture writes a small
 * layout to disk and opens it as a container; the scene then collects the quads and label draws
 * that the tests compare. Mouse calls change the press and hover state, and update moves the hover
 * scale towards its target by the time passed in, so tests send a move first and then step the
 * time.
 */
#include "MapTestSupport.h"
#include "ScreenTestSupport.h"

#include "td/data/TDFrameEntry.h"
#include "td/screens/HUDButton.h"

#include "file/FileManager.h"
#include "file/ImageContainer.h"
#include "layer/ImageLayer.h"
#include "layer/TextLayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using td_test::LayoutLayer;
using td_test::Quad;

namespace {

// At this step 6 updates make a tenth of a second and 12 a fifth, which are the two lengths of the
// hover scaling.
constexpr float kStep = 1.0f / 60.0f;

// Button folders of style b4 (normal 40 x 20, over 44 x 24) and one of a
// style without pictures.
const std::vector<LayoutLayer> kLayout = {
    {"button/b4_normal", 0, 0, 40, 20},
    {"button/b4_over", 0, 0, 44, 24},
    {"button/b4_resume/pos", 100, 200, 80, 30, 0, false},
    {"button/b4_resume/label", 110, 205, 60, 20, 0, false},
    {"button/b4_plain/pos", 300, 200, 80, 30, 0, false},
    {"button/b4_odd_name_here/pos", 0, 0, 10, 10, 0, false},
    {"button/b4_nopos/label", 0, 0, 10, 10, 0, false},
    {"button/b9_bare/pos", 500, 200, 80, 30, 0, false},
};

// The container is declared after the scene and so is closed before it, while the working folder
// with its files still exists.
class HUDButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The files must be written before the container is opened on them. If opening fails, the
        // fatal assertion keeps the test body from running.
        td_test::WriteLayout(s.wd, "td/buttons", kLayout);
        container.reset(file::FileManager::Instance()->CreateImageContainer(L"td/buttons"));
        ASSERT_NE(container, nullptr);
    }

    td_test::ScreenScene s;
    std::unique_ptr<file::ImageContainer> container;
};

} // namespace

TEST_F(HUDButtonTest, AButtonFolderGivesItsNameRectangleLabelAndTheStylesPictures)
{
    s.UseTestFonts();
    HUDButtonOver resume(container.get(), L"b4_resume");
    EXPECT_EQ(resume.name, L"resume");
    EXPECT_EQ(resume.font.Get(), &s.font32_1);
    EXPECT_TRUE(resume.visible);
    EXPECT_TRUE(resume.hasLabel);
    EXPECT_EQ(resume.labelRect, math::Rect<float>(110, 205, 60, 20));
    ASSERT_NE(resume.normalFrame, nullptr);
    ASSERT_NE(resume.overFrame, nullptr);
    // The folder name splits at the underscores: b4 picks the pictures b4_normal and b4_over, and
    // resume becomes the name.
    EXPECT_EQ(resume.normalFrame->name, L"b4_normal");
    EXPECT_EQ(resume.overFrame->name, L"b4_over");
    // The frame takes the button's pos rectangle, not the 40 by 20 of the picture, which is why
    // rendering has to centre the picture.
    EXPECT_EQ(resume.normalFrame->rect, math::Rect<float>(100, 200, 80, 30));
    EXPECT_NE(resume.normalFrame->image, nullptr);
    EXPECT_TRUE(resume.normalFrame->ownsImage);
    EXPECT_EQ(resume.getFrame(), resume.normalFrame);

    HUDButtonOver plain(container.get(), L"b4_plain");
    EXPECT_FALSE(plain.hasLabel);
    // Only the second piece of a longer folder name is the name.
    EXPECT_EQ(HUDButtonOver(container.get(), L"b4_odd_name_here").name, L"odd");
}

TEST_F(HUDButtonTest, ThePictureAndTheLabelAreCentredAndMoveWithTheOffset)
{
    s.UseTestFonts();
    HUDButtonOver resume(container.get(), L"b4_resume");
    resume.label = L"Go";
    HUDButtonOver plain(container.get(), L"b4_plain");
    plain.label = L"Never";
    // The pos rectangle (100, 200, 80, 30) has its centre at (140, 215). The 40 by 20 picture
    // therefore starts at (120, 205) and the 44 by 24 one at (118, 203); an offset moves only x.
    const struct
    {
        float xOffset;
        int state;
        Quad picture;
    } rows[] = {
        {0.0f, 0, {120, 205, 40, 20, 255}},
        {100.0f, 0, {220, 205, 40, 20, 255}},
        {0.0f, 1, {118, 203, 44, 24, 255}},
    };
    size_t drawn = 0;
    for (const auto& row : rows) {
        // The sum is 0, 100 or 10, so a failure message tells the rows apart.
        SCOPED_TRACE(row.xOffset + 10 * row.state);
        resume.xOffset = row.xOffset;
        resume.state = row.state;
        resume.render(s.g.get());
        const std::vector<Quad> quads = s.Quads();
        // Quads pile up in the scene over the renders, so each pass must add exactly one, the
        // picture; the label goes to the font's own list.
        ASSERT_EQ(quads.size(), drawn + 1);
        EXPECT_EQ(quads.back().x, row.picture.x);
        EXPECT_EQ(quads.back().y, row.picture.y);
        EXPECT_EQ(quads.back().width, row.picture.width);
        EXPECT_EQ(quads.back().height, row.picture.height);
        ++drawn;
        // The label centred on its rectangle's centre (140, 215), moved too.
        const td_test::FixedFont::Draw& label = s.font32_1.draws.back();
        EXPECT_EQ(label.text, L"Go");
        EXPECT_FLOAT_EQ(label.x, 140.0f + row.xOffset - 10.0f);
        EXPECT_FLOAT_EQ(label.y, 215.0f - 10.0f);
        // The hit rectangle moves with it; the right and bottom edges count.
        EXPECT_TRUE(resume.isOver(int(180 + row.xOffset), 230));
        EXPECT_FALSE(resume.isOver(int(181 + row.xOffset), 230));
        // With the offset at 100 the rectangle begins at x 200, so its old corner no longer hits.
        EXPECT_EQ(resume.isOver(100, 200), row.xOffset == 0.0f);
    }
    // No label folder: no label, whatever the text.
    plain.render(s.g.get());
    // The three draws are those of the loop.
    EXPECT_EQ(s.font32_1.draws.size(), 3u);
    EXPECT_EQ(s.g->mColor, render::Color::White);
    // Hidden: nothing drawn, never over.
    resume.visible = false;
    resume.render(s.g.get());
    // The one quad beyond the loop's is the plain button's picture.
    EXPECT_EQ(s.Quads().size(), drawn + 1);
    EXPECT_FALSE(resume.isOver(120, 210));
    EXPECT_FALSE(resume.isClick(120, 210));
}

TEST_F(HUDButtonTest, APressOverTheButtonShowsTheOverPictureUntilTheRelease)
{
    HUDButtonOver resume(container.get(), L"b4_resume");
    resume.mouseDown(50, 50);
    EXPECT_EQ(resume.state, 0);
    // A press that started outside and is released over it never shows it.
    resume.mouseMove(120, 210);
    // Only mouseDown tests the position to set the state; moving onto the button with the press
    // held leaves it at 0.
    resume.mouseUp(120, 210);
    EXPECT_EQ(resume.state, 0);
    resume.mouseDown(120, 210);
    EXPECT_EQ(resume.state, 1);
    EXPECT_EQ(resume.getFrame(), resume.overFrame);
    // A move does not change it; the release ends it anywhere.
    resume.mouseMove(0, 0);
    EXPECT_EQ(resume.state, 1);
    resume.mouseUp(0, 0);
    EXPECT_EQ(resume.state, 0);
}

TEST_F(HUDButtonTest, HoverShrinksInAFifthOfASecondAndGrowsBackInATenth)
{
    HUDButtonOver resume(container.get(), L"b4_resume");
    resume.mouseMove(120, 210);
    EXPECT_EQ(resume.hovered, 1);
    for (int i = 0; i < 11; ++i)
        resume.update(kStep);
    // The scale falls by 0.1 over 12 steps, about 0.0083 each, so after 11 it is still above 0.9.
    EXPECT_GT(resume.hoverScale, 0.9f);
    resume.update(kStep);
    EXPECT_NEAR(resume.hoverScale, 0.9f, 1e-6f);
    resume.update(kStep);
    // The sum of small steps may miss 0.9 by a rounding error; one more update clamps it, so the
    // comparison can be exact.
    EXPECT_EQ(resume.hoverScale, 0.9f);
    // Hidden, it is not over, so it grows back.
    resume.visible = false;
    // The move is sent again at the same point because that is where hovered is worked out, now
    // with the button hidden.
    resume.mouseMove(120, 210);
    EXPECT_EQ(resume.hovered, 0);
    for (int i = 0; i < 6; ++i)
        resume.update(kStep);
    EXPECT_NEAR(resume.hoverScale, 1.0f, 1e-6f);
    resume.update(kStep);
    EXPECT_EQ(resume.hoverScale, 1.0f);
    // The timer counts all 20 updates, 13 while shrinking and 7 while growing, whether the button
    // is visible or not.
    EXPECT_NEAR(resume.timer, 20 * kStep, 1e-5f);
}

TEST_F(HUDButtonTest, AFolderWithoutPosOrPicturesGivesAnInertButtonAndSaysSo)
{
    // The log's length is kept so that only text written from here on is searched.
    const size_t before = td_test::LogLines().size();
    HUDButtonOver nopos(container.get(), L"b4_nopos");
    EXPECT_FALSE(nopos.isOver(0, 0));
    nopos.mouseDown(0, 0);
    EXPECT_EQ(nopos.state, 0);
    HUDButtonOver bare(container.get(), L"b9_bare");
    // Without pictures the button still has its pos rectangle and takes hits; its frame exists
    // with a null image, and rendering must skip that.
    EXPECT_TRUE(bare.isOver(520, 210));
    EXPECT_EQ(bare.normalFrame->image, nullptr);
    bare.render(s.g.get());
    // A null container must be accepted too, giving a button that is never hit and draws nothing.
    HUDButtonOver orphan(nullptr, L"b4_resume");
    EXPECT_FALSE(orphan.isOver(120, 210));
    orphan.render(s.g.get());
    EXPECT_EQ(s.UsedVertices(), 0u);
    const std::wstring logged = td_test::LogLines().substr(before);
    EXPECT_NE(logged.find(L"button/b4_nopos"), std::wstring::npos);
    EXPECT_NE(logged.find(L"button/b9_normal"), std::wstring::npos);
    EXPECT_NE(logged.find(L"button/b9_over"), std::wstring::npos);
}

TEST_F(HUDButtonTest, ALayerButtonCentresItsImagesAndTakesHitsStrictlyInside)
{
    TDFrameEntry first, second;
    first.image = testing_draw::MakeImage(s.r, "first.png", 40, 20);
    first.ownsImage = true;
    first.rect = math::Rect<float>(0, 0, 40, 20);
    second.image = testing_draw::MakeImage(s.r, "second.png", 30, 10);
    second.ownsImage = true;
    second.rect = math::Rect<float>(0, 0, 30, 10);
    s.UseTestFonts();
    auto button = std::make_unique<HUDLayerButton>(&first, &second, L"Skip");
    ASSERT_EQ(button->GetLayers().size(), 3u);
    EXPECT_EQ(button->GetLayers()[0], button->firstLayer);
    EXPECT_EQ(button->GetLayers()[1], button->secondLayer);
    EXPECT_EQ(button->GetLayers()[2], button->labelLayer);
    // Each image is shifted by half its own size, so both are centred on the button's position: 40
    // by 20 gives (-20, -10) and 30 by 10 gives (-15, -5).
    EXPECT_EQ(button->firstLayer->GetPosition(), math::Point3(-20, -10, 0));
    EXPECT_EQ(button->secondLayer->GetPosition(), math::Point3(-15, -5, 0));
    EXPECT_EQ(button->labelLayer->mText, L"Skip");
    EXPECT_EQ(button->labelLayer->mFont.Get(), &s.font42_3);
    EXPECT_EQ(button->labelLayer->mDrawInfo.mMaxWidth, 400.0f);
    EXPECT_EQ(button->firstLayer->mImage, first.image);
    // The entries own the images, so a layer that owned its image as well would delete it a second
    // time.
    EXPECT_FALSE(button->firstLayer->mOwnsImage);

    button->SetPosition(100, 100);
    // At (100, 100) the first image covers x 80 to 120 and y 90 to 110. Points on those edges miss
    // and points one pixel inside hit, unlike HUDButtonOver, whose right and bottom edges count.
    const struct
    {
        int x, y;
        bool over;
    } points[] = {{100, 100, true}, {80, 100, false},  {81, 91, true},
                  {119, 109, true}, {120, 105, false}, {100, 110, false}};
    for (const auto& p : points) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_EQ(button->isOver(p.x, p.y), p.over);
    }
    // It shrinks in a tenth of a second and grows back in a fifth.
    button->mouseMove(100, 100);
    for (int i = 0; i < 6; ++i)
        button->update(kStep);
    EXPECT_NEAR(button->layerScale, 0.9f, 1e-6f);
    EXPECT_NEAR(button->GetScale().x, 0.9f, 1e-6f);
    button->mouseMove(0, 0);
    // Growing takes 12 steps, so after 11 the scale is about 0.992; the speeds are the reverse of
    // HUDButtonOver's.
    for (int i = 0; i < 11; ++i)
        button->update(kStep);
    EXPECT_LT(button->layerScale, 1.0f);
    button->update(kStep);
    EXPECT_NEAR(button->layerScale, 1.0f, 1e-6f);
    // The centre hit before, so only the visibility can make it miss now.
    button->mVisible = false;
    EXPECT_FALSE(button->isOver(100, 100));
    // Its layers go with it; the images stay the entries'.
    button.reset();
    EXPECT_NE(first.image, nullptr);
}
