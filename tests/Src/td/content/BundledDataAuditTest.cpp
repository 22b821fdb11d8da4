// The audit of the bundled data: the whole game walked screen by screen on
// the real main board (ScreenTour), every frame drawn by the recording
// renderer, whose images decode the bundled files. Every lookup by name the
// code makes on the way, text key, sprite group, layout layer, image, font,
// effect and sound tag, finds what it asks for: the miss recorder the
// lookups report to stays empty, and a failure lists the missing names.
#include "ScreenTestSupport.h"
#include "ScreenTour.h"

#include "td/data/LocalStrings.h"
#include "td/data/SoundTags.h"
#include "td/data/TDResources.h"
#include "td/data/UnitResource.h"
#include "td/screens/HUDWindow.h"

#include "base/MissRecorder.h"
#include "file/FileManager.h"
#include "file/FileUtils.h"
#include "file/ImageContainer.h"
#include "layer/RectHitLayer.h"
#include "render/Font.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "render/ParticleSystem.h"
#include "sound/AudioDevice.h"
#include "sound/SoundSystem.h"
#include "widget/DialogEffectsManager.h"
#include "widget/FrameManager.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace {

constexpr const char* kKindNames[] = {"text key", "sprite group", "layout layer", "image", "font", "effect", "sound"};

// Every miss by kind, each name once, with the stop of the tour where it
// was first seen.
class Misses : public base::MissRecorder
{
public:
    Misses() { base::InstallMissRecorder(this); }
    ~Misses() override { base::InstallMissRecorder(nullptr); }

    void Missed(base::MissKind kind, const std::wstring& name) override
    {
        auto& names = found[int(kind)];
        if (names.count(name) == 0)
            names[name] = where;
    }
    size_t Count(base::MissKind kind) const
    {
        const auto it = found.find(int(kind));
        return it == found.end() ? 0 : it->second.size();
    }
    std::string List(base::MissKind kind) const
    {
        std::ostringstream out;
        const auto it = found.find(int(kind));
        if (it != found.end())
            for (const auto& miss : it->second)
                out << "\n  " << td_test::U(miss.first) << "  (at " << miss.second << ")";
        return out.str();
    }

    std::string where = "start";
    std::map<int, std::map<std::wstring, std::string>> found;
};

} // namespace

TEST(BundledDataAudit, EveryNameTheGameAsksForOnEveryScreenIsInTheBundledData)
{
    Misses misses;
    testing_draw::DrawRender r;
    ASSERT_EQ(r.Init(), 0);
    ASSERT_TRUE(r.CheckDevice());
    td_test::DrawTheTour(
        r,
        [&](const std::string& stop) {
            if (!stop.empty())
                misses.where = stop;
        },
        [](td_test::TourBoard& board) {
            // What the application reads at start-up beside the board: the
            // side images and the loading picture.
            std::unique_ptr<file::ImageContainer> sides(
                file::FileManager::Instance()->CreateImageContainer(Game::kSidesContainer));
            EXPECT_NE(sides, nullptr);
            for (const wchar_t* side : {L"l", L"r"})
                delete board.game->GetImage(side, sides.get());
            delete board.game->GetImage(Game::kLoadingImage, nullptr);
        });

    for (int kind = 0; kind <= int(base::MissKind::Sound); ++kind) {
        SCOPED_TRACE(kKindNames[kind]);
        EXPECT_EQ(misses.Count(base::MissKind(kind)), 0u)
            << "missing " << kKindNames[kind] << "s:" << misses.List(base::MissKind(kind));
    }
}

// The audit is only as good as the lookups that report to it: each kind of
// lookup, asked for a name the data lacks, reports that name.
TEST(BundledDataAudit, EachKindOfLookupReportsTheNameItMissed)
{
    delete LocalStrings::sm_pInstance;
    delete TDResources::sm_pInstance;
    delete render::ParticleSystem::sm_pInstance;
    td_test::MapFolder wd;
    Misses misses;
    testing_draw::DrawRender r;
    ASSERT_EQ(r.Init(), 0);
    td_test::GameWithBoard game;
    game.mRender = &r;

    EXPECT_EQ(LocalStrings::Instance()->getString(L"no_such_key"), LocalStrings::kMissingText);
    EXPECT_EQ(TDResources::Instance()->getResource(L"td/no_such_atlas"), nullptr);
    UnitResource folder(L"td/no_such_folder");
    EXPECT_EQ(folder.getGroup("walk"), nullptr);
    HUDWindow window;
    EXPECT_EQ(window.getButton(L"no_such_button"), nullptr);
    EXPECT_EQ(game.GetImage(L"td/no_such_image", nullptr), nullptr);
    resource::ResPtr<render::Font> font;
    EXPECT_NE(game.GetFont(L"td/data/fonts/no_such_font", 1.0f, font), 0);
    EXPECT_EQ(render::ParticleSystem::Instance()->CreateEmitter("no_such_effect"), nullptr);
    EXPECT_FALSE(r7::SoundTags::Instance()->playTag(L"no_such_tag"));

    const std::vector<std::pair<base::MissKind, std::string>> wanted = {
        {base::MissKind::Text, "no_such_key"},        {base::MissKind::Group, "td/no_such_atlas"},
        {base::MissKind::Group, "td/no_such_folder"}, {base::MissKind::Layer, "/button/no_such_button"},
        {base::MissKind::Image, "td/no_such_image"},  {base::MissKind::Font, "td/data/fonts/no_such_font"},
        {base::MissKind::Effect, "no_such_effect"},   {base::MissKind::Sound, "no_such_tag"},
    };
    for (const auto& row : wanted) {
        SCOPED_TRACE(row.second);
        EXPECT_NE(misses.List(row.first).find(row.second), std::string::npos) << misses.List(row.first);
    }
    game.mRender = nullptr;
    delete r7::SoundTags::sm_pInstance;
    delete render::ParticleSystem::sm_pInstance;
    delete TDResources::sm_pInstance;
    delete LocalStrings::sm_pInstance;
}
