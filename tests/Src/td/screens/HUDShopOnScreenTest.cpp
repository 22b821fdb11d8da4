// The upgrade shop of the bundled data drawn by the real main board on the
// OpenGL renderer, as the board draws it: the screens, then its root layer's
// children (the shop's header, footer, tabs, bar and texts), then its slots.
// The plates scroll under the header: scrolled to the end, the header's own
// pixels still show at its bottom edge, and the first plate's picture is
// where the layout puts it at the top. With TD_SCREENSHOT_DIR set the frames
// are written there as PNGs.
#include "BoardOnScreen.h"
#include "BundledResources.h"
#include "MapTestSupport.h"
#include "TdTestSupport.h"

#include "td/data/LocalStrings.h"
#include "td/data/SoundTags.h"
#include "td/data/TDResources.h"
#include "td/map/TDMap.h"
#include "td/map/TDScoreCounter.h"
#include "td/progress/TDProfile.h"
#include "td/progress/TDTutorial.h"
#include "td/screens/HUD.h"
#include "td/screens/HUDShopWindow.h"
#include "td/screens/HUDTabs.h"

#include "base/ImageInfo.h"
#include "base/StringConvert.h"
#include "file/ImageContainer.h"
#include "layer/RectHitLayer.h"
#include "layer/TextLayer.h"
#include "render/Font.h"
#include "render/Graphics.h"
#include "render/OpenGL/GLHeaders.h"
#include "render/ParticleSystem.h"
#include "sound/AudioDevice.h"
#include "sound/SoundSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kTolerance = 3;

using td_test::Screen;

// The opaque texel of a layout picture at (x, y) of the picture.
bool Texel(file::ImageContainer& container, const std::wstring& name, int x, int y, Rgba8& out)
{
    const base::ImageInfo* info = container.GetImageInfo(name);
    if (info == nullptr || !info->mInAtlas)
        return false;
    td_test::DecodedImage page;
    if (!td_test::DecodeImageFile(base::WStringToString(info->mAtlasPath, base::SE_UTF8), page))
        return false;
    const int x0 = int(info->mTextureRect.x * float(page.width) + 0.5f);
    const int y0 = int(info->mTextureRect.y * float(page.height) + 0.5f);
    const std::uint32_t t = page.At(x0 + x, y0 + y);
    out = Rgba8{int((t >> 16) & 0xFFu), int((t >> 8) & 0xFFu), int(t & 0xFFu), int(t >> 24)};
    return true;
}

class HUDShopOnScreenTest : public td_test::BoardOnScreen
{
protected:
    // The board started without the tutorial and the first level's banner,
    // as from a menu; null when it did not start.
    TDMap* StartWithoutTutorial()
    {
        if (game.board.Init() != 0 || game.board.mMap == nullptr)
            return nullptr;
        TDMap* map = game.board.mMap;
        map->profile->setTutorialEnabled(false);
        TDTutorial::Instance()->onProfileChange();
        TDTutorial::Instance()->clearView();
        game.board.setOverlayWindow(nullptr);
        return map;
    }

    // The screens, then the root layer's children (the shop's own layers),
    // then the board's slots.
    Screen DrawFrame()
    {
        return DrawWith([this](render::Graphics& g) {
            game.board.PreDraw(&g, nullptr);
            for (layer::Layer* child : game.board.GetRectLayer()->GetLayers())
                child->DrawAll(&g);
            game.board.PostDraw(&g, nullptr);
        });
    }
};

} // namespace

TEST_F(HUDShopOnScreenTest, TheShopDrawsItsPlatesUnderTheHeaderAndFooter)
{
    // The start-up's first level leaves its name banner and its first
    // lesson up; the shop is opened as from a menu, without them.
    TDMap* map = StartWithoutTutorial();
    ASSERT_NE(map, nullptr);
    // Some crystals and a step owned, so that prices show both colours.
    map->scoreCounter->reals = 20;
    map->profile->setGems(20);
    map->profile->setUpgradeLevel(1, 0);
    map->hud->doShop(0);
    for (int i = 0; i < 30; ++i)
        game.board.Update(td_test::kBoardFrameStep);
    ASSERT_EQ(map->screenState, TDMap::kScreenShop);
    HUDShopWindow* shop = dynamic_cast<HUDShopWindow*>(map->hud->windows.back());
    ASSERT_NE(shop, nullptr);
    ASSERT_GT(shop->plates.size(), 4u);
    file::ImageContainer& layout = *shop->layoutContainer;
    const base::ImageInfo* plate = layout.GetImageInfo(L"item_plate/Layer_1");
    ASSERT_NE(plate, nullptr);

    Screen top = DrawFrame();
    td_test::Screenshot(top, "shop.png");
    // The first plate's board, a little inside its left edge, at the top.
    const int px = int(plate->mPixelRect.x) + 20;
    const int py = int(plate->mPixelRect.y) + 50;
    Rgba8 want{};
    ASSERT_TRUE(Texel(layout, L"item_plate/Layer_1", 20, 50, want));
    EXPECT_TRUE(Near(want, top.At(px, py), kTolerance)) << want << " " << top.At(px, py);

    // Scrolled to the end: the column moved up under the header, whose
    // bottom rows still show, and under the footer's top rows.
    shop->mouseWheel(-1024);
    game.board.Update(td_test::kBoardFrameStep);
    Screen end = DrawFrame();
    td_test::Screenshot(end, "shop-scrolled.png");
    const base::ImageInfo* header = layout.GetImageInfo(L"back_header");
    ASSERT_NE(header, nullptr);
    const int hy = int(header->mPixelRect.height) - 12;
    ASSERT_TRUE(Texel(layout, L"back_header", 100, hy, want));
    EXPECT_TRUE(Near(want, end.At(100, hy), kTolerance)) << want << " " << end.At(100, hy);
    ASSERT_TRUE(Texel(layout, L"back_footer", 100, 40, want));
    const int fy = int(layout.GetImageInfo(L"back_footer")->mPixelRect.y) + 40;
    EXPECT_TRUE(Near(want, end.At(100, fy), kTolerance)) << want << " " << end.At(100, fy);
}

// The tabs' two fonts are the only ones the start and the main menu never
// draw: they load, both at once, when the shop first asks for them, and
// their labels then have glyphs to lay out.
TEST_F(HUDShopOnScreenTest, TheTabsFontsLoadWithTheShopNotAtTheStart)
{
    TDMap* map = StartWithoutTutorial();
    ASSERT_NE(map, nullptr);
    map->hud->clearWindows();
    map->hud->doMainMenu();
    for (int i = 0; i < 3; ++i)
        game.board.Update(td_test::kBoardFrameStep);
    DrawFrame();
    ASSERT_TRUE(game.board.mFont42_1);
    ASSERT_TRUE(game.board.mFont42_2);
    EXPECT_FALSE(game.board.mFont42_1->IsLoaded());
    EXPECT_FALSE(game.board.mFont42_2->IsLoaded());
    for (const resource::ResPtr<render::Font>* font :
         {&game.board.mFont32_1, &game.board.mFont32_2, &game.board.mFont80, &game.board.mFont42_3})
        EXPECT_TRUE(*font && (*font)->IsLoaded());

    map->hud->clearWindows();
    map->hud->doShop(0);
    game.board.Update(td_test::kBoardFrameStep);
    EXPECT_TRUE(game.board.mFont42_1->IsLoaded());
    EXPECT_TRUE(game.board.mFont42_2->IsLoaded());
    HUDShopWindow* shop = dynamic_cast<HUDShopWindow*>(map->hud->windows.back());
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(shop->tabs, nullptr);
    ASSERT_FALSE(shop->tabs->tabs.empty());
    for (const HUDTab* tab : shop->tabs->tabs) {
        SCOPED_TRACE(base::WStringToString(tab->label->mText, base::SE_UTF8));
        EXPECT_EQ(tab->label->mFont.Get(), (tab->active ? game.board.mFont42_1 : game.board.mFont42_2).Get());
        ASSERT_FALSE(tab->label->mText.empty());
        EXPECT_GT(tab->label->mFont->GetHeight(), 0.0f);
        for (const wchar_t c : tab->label->mText)
            EXPECT_TRUE(c == L' ' || tab->label->mFont->IsCharacterAvail(c)) << int(c);
    }

    // The shop gone, they go with it; the next visit loads them again.
    map->hud->clearWindows();
    map->hud->doMainMenu();
    game.board.Update(td_test::kBoardFrameStep);
    EXPECT_FALSE(game.board.mFont42_1->IsLoaded());
    EXPECT_FALSE(game.board.mFont42_2->IsLoaded());
    map->hud->clearWindows();
    map->hud->doShop(0);
    game.board.Update(td_test::kBoardFrameStep);
    EXPECT_TRUE(game.board.mFont42_1->IsLoaded());
    EXPECT_TRUE(game.board.mFont42_2->IsLoaded());
}

// A message over the shop darkens all of it: the plates and the header,
// which lie on the board's root over the screens, as much as the rest.
TEST_F(HUDShopOnScreenTest, AMessageOverTheShopDimsItsPlatesAndHeader)
{
    TDMap* map = StartWithoutTutorial();
    ASSERT_NE(map, nullptr);
    map->hud->doShop(0);
    for (int i = 0; i < 30; ++i)
        game.board.Update(td_test::kBoardFrameStep);
    HUDShopWindow* shop = dynamic_cast<HUDShopWindow*>(map->hud->windows.back());
    ASSERT_NE(shop, nullptr);
    const base::ImageInfo* plate = shop->layoutContainer->GetImageInfo(L"item_plate/Layer_1");
    const base::ImageInfo* header = shop->layoutContainer->GetImageInfo(L"back_header");
    ASSERT_NE(plate, nullptr);
    ASSERT_NE(header, nullptr);
    const Screen open = DrawFrame();
    td_test::Screenshot(open, "shop-open.png");

    map->hud->doModalMessage(L"Saving failed", L"The profiles could not be written.", TDMap::kScreenShop);
    for (int i = 0; i < 30; ++i)
        game.board.Update(td_test::kBoardFrameStep);
    const Screen covered = DrawFrame();
    td_test::Screenshot(covered, "shop-message.png");
    // Left of the message, which stands in the middle.
    const struct
    {
        const char* what;
        int x, y;
    } points[] = {
        {"plate", int(plate->mPixelRect.x) + 20, int(plate->mPixelRect.y) + 50},
        {"header", 100, int(header->mPixelRect.height) - 12},
    };
    for (const auto& p : points) {
        const Rgba8 before = open.At(p.x, p.y);
        const Rgba8 after = covered.At(p.x, p.y);
        const auto dimmed = [](int c) { return int(float(c) * (1.0f - HUDWindow::kDimAlpha) + 0.5f); };
        EXPECT_TRUE(Near(Rgba8{dimmed(before.r), dimmed(before.g), dimmed(before.b), 255}, after, kTolerance + 2))
            << p.what << ": " << before << " -> " << after;
    }
}
