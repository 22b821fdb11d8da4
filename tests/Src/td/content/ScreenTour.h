#pragma once
// A walk through every screen of the bundled game on the real main board,
// as far as possible through the game's own openers and its router: the
// splashes, the main menu, the profiles with the name input and the
// deletion question, the options, the episode and level selects (normal and
// hardcore), the shop with each tab, every level of every episode in normal
// and hardcore play with its unlock message and bar, the ring on every spot,
// every tower level built and selected, every enemy kind, every spell, the
// pause menu, both result windows, the crystals offer, the tutorial's steps
// and the modal messages. At each stop the caller draws the frame (and
// records or photographs what it drew).
#include "MapTestSupport.h"
#include "TdTestSupport.h"

#include "td/data/LocalStrings.h"
#include "td/data/SoundTags.h"
#include "td/data/TDFrameEntry.h"
#include "td/data/TDResources.h"
#include "td/map/TDMap.h"
#include "td/map/TDMapImage.h"
#include "td/map/TDPoints.h"
#include "td/map/TDScoreCounter.h"
#include "td/map/TDSpots.h"
#include "td/map/TDTowerMenu.h"
#include "td/map/TDUnlocks.h"
#include "td/progress/TDProfile.h"
#include "td/progress/TDTutorial.h"
#include "td/screens/HUD.h"
#include "td/screens/HUDEpisodeSelect.h"
#include "td/screens/HUDShopWindow.h"
#include "td/screens/HUDTabs.h"
#include "td/screens/options/OptionsDialog.h"
#include "td/units/TDDataLib.h"
#include "td/units/TDTower.h"
#include "td/units/TDUnitProto.h"
#include "td/units/TDWaves.h"

#include "base/ValChain.h"
#include "file/FileUtils.h"
#include "layer/RectHitLayer.h"
#include "render/Graphics.h"
#include "render/ParticleSystem.h"
#include "sound/AudioDevice.h"
#include "sound/SoundSystem.h"
#include "widget/DialogEffectsManager.h"
#include "widget/FrameManager.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace td_test {

// The board the tour walks, on the renderer given, set up as the
// application sets it up: fresh singletons, the offline mixer, the dialogs'
// effects from data/game.xml. Everything that holds images is freed while
// the renderer still lives.
class TourBoard
{
public:
    explicit TourBoard(render::Render& renderer)
    {
        sound::AudioDevice::Instance().Free();
        EXPECT_TRUE(sound::AudioDevice::Instance().Init(sound::kNoOutputDevice, 44100, 0));
        delete TDResources::sm_pInstance;
        delete render::ParticleSystem::sm_pInstance;
        delete LocalStrings::sm_pInstance;
        delete TDTutorial::sm_pInstance;
        delete widget::DialogEffectsManager::sm_pInstance;
        game = std::make_unique<GameWithBoard>();
        game->mRender = &renderer;
        game->mViewRect = math::Rect<float>(0.0f, 0.0f, 1024.0f, 768.0f);
        game->mFrameManager = &frames;
        tinyxml2::XMLDocument xml;
        const std::string text = file::GetFileAsString(L"data/game.xml", nullptr);
        ready = xml.Parse(text.c_str(), text.size()) == tinyxml2::XML_SUCCESS &&
                widget::DialogEffectsManager::Instance()->InitFromXml(
                    xml.RootElement()->FirstChildElement("DialogEffects")) == 0;
        EXPECT_TRUE(ready) << "data/game.xml";
    }
    ~TourBoard()
    {
        frames.RemoveAllFrames(true, false);
        game->mFrameManager = nullptr;
        delete game->board.mMap;
        game->board.mMap = nullptr;
        game->board.setModalWindow(nullptr);
        game->board.setOverlayWindow(nullptr);
        delete TDTutorial::sm_pInstance;
        if (render::ParticleSystem::sm_pInstance != nullptr)
            render::ParticleSystem::sm_pInstance->Unload();
        delete render::ParticleSystem::sm_pInstance;
        delete TDResources::sm_pInstance;
        game->mRender = nullptr;
        game.reset();
        delete r7::SoundTags::sm_pInstance;
        delete SoundSystem::sm_pInstance;
        delete LocalStrings::sm_pInstance;
        delete widget::DialogEffectsManager::sm_pInstance;
        sound::AudioDevice::Instance().Free();
    }
    TourBoard(const TourBoard&) = delete;
    TourBoard& operator=(const TourBoard&) = delete;

    // The board as its frame draws it (the map, the layers on its root, its
    // slots), then the dialogs.
    void Draw(render::Graphics& g)
    {
        game->board.PreDraw(&g, nullptr);
        for (layer::Layer* child : game->board.GetRectLayer()->GetLayers())
            child->DrawAll(&g);
        game->board.PostDraw(&g, nullptr);
        frames.DrawAll(&g);
    }

    ResourcesFolder here;
    widget::FrameManager frames;
    std::unique_ptr<GameWithBoard> game;
    bool ready = false;
};

class ScreenTour
{
public:
    using Stop = std::function<void(const std::string& name)>;

    ScreenTour(GameWithBoard& game_, widget::FrameManager& frames_, Stop stop_)
        : game(game_),
          frames(frames_),
          stop(std::move(stop_))
    {
    }

    void Run()
    {
        ASSERT_EQ(game.board.Init(), 0);
        map = game.board.mMap;
        ASSERT_NE(map, nullptr);
        Splashes();
        Profiles();
        Options();
        Selects();
        Shop();
        Levels();
        Tutorial();
    }

    static constexpr float kStep = 1.0f / 60.0f;

private:
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            frames.Update(kStep);
            game.board.Update(kStep);
        }
    }
    void At(const std::string& name)
    {
        SCOPED_TRACE(name);
        stop(name);
    }
    // Every window and slot emptied, the tutorial's view down, the ring gone.
    void Clear()
    {
        map->hud->clearWindows();
        game.board.setModalWindow(nullptr);
        game.board.setOverlayWindow(nullptr);
        TDTutorial::Instance()->clearView();
        delete map->towerMenu;
        map->towerMenu = nullptr;
    }
    // A release on the named button of the top window, through the board
    // and the router: the window is asked point by point where the button
    // is, as each screen knows its buttons its own way.
    bool Press(const std::wstring& name)
    {
        map->hud->update(0.0f);
        HUDWindow* top = map->hud->windows.empty() ? nullptr : map->hud->windows.back();
        if (top == nullptr)
            return false;
        for (int y = 4; y < 768; y += 8)
            for (int x = 4; x < 1024; x += 8)
                if (top->buttonClickStr(x, y) == name) {
                    Click(float(x), float(y));
                    return true;
                }
        return false;
    }
    void Click(float x, float y)
    {
        game.board.OnWidgetMouseMove(math::Point3(x, y, 0.0f));
        game.board.OnWidgetMouseDown(math::Point3(x, y, 0.0f), input::MouseButtonLeft);
        game.board.OnWidgetMouseUp(math::Point3(x, y, 0.0f), input::MouseButtonLeft);
    }
    // A point of the map on the screen.
    math::Point2<float> OnScreen(const math::Point2<float>& p) const
    {
        return math::Point2<float>(p.x * map->viewScale + map->viewOffset.x, p.y * map->viewScale + map->viewOffset.y);
    }

    void Splashes()
    {
        Frames(45);
        At("splashes");
        for (int i = 0; i < 60 * 30 && map->screenState == TDMap::kScreenSplashes; ++i)
            Frames(1);
        if (map->screenState != TDMap::kScreenMainMenu) {
            ADD_FAILURE() << "the splashes did not end on the main menu: state " << map->screenState;
            Clear();
            map->hud->doMainMenu();
        }
        Frames(60);
        At("main-menu");
    }

    void Profiles()
    {
        Clear();
        map->hud->doProfiles();
        Frames(30);
        At("profiles");
        EXPECT_TRUE(Press(L"create"));
        Frames(30);
        At("profile-name-input");
        for (wchar_t c : std::wstring(L"Robin"))
            game.board.OnKeyChar(c);
        Frames(5);
        Clear();
        map->hud->doProfiles();
        Frames(5);
        map->screenState = TDMap::kScreenRenameProfile;
        map->hud->doModalInput();
        Frames(30);
        At("profile-rename");
        Clear();
        map->hud->doProfiles();
        Frames(5);
        map->hud->doConfirmProfileDeletion();
        Frames(30);
        At("profile-delete-question");
        Clear();
        // The profiles screen full: creating one more is refused with a
        // message.
        while (map->profile->profileNames.size() < TDMap::kMaxProfiles)
            map->profile->profileNames.push_back(L"p" + std::to_wstring(map->profile->profileNames.size()));
        map->hud->doProfiles();
        Frames(5);
        EXPECT_TRUE(Press(L"create"));
        Frames(30);
        At("profiles-full-message");
        Clear();
    }

    void Options()
    {
        map->hud->doMainMenu();
        Frames(5);
        OptionsDialog* dialog = OptionsDialog::open();
        EXPECT_NE(dialog, nullptr);
        Frames(40);
        At("options");
        frames.RemoveAllFrames(true, false);
        // The box that says the screen is too small for the game.
        EXPECT_NE(TMessageBox::open(), nullptr);
        Frames(40);
        At("options-message-box");
        frames.RemoveAllFrames(true, false);
        Clear();
    }

    void Selects()
    {
        map->gameMode = 1;
        map->episodeIndex = 0;
        map->hud->doEpisodeSelect();
        Frames(30);
        At("episode-select-locked");
        Clear();
        // Before any level is won the hardcore switch is locked and
        // answers with a message.
        map->hud->doLevelSelect();
        Frames(30);
        At("level-select-fresh");
        EXPECT_TRUE(Press(L"locked_d"));
        Frames(30);
        At("hardcore-locked-message");
        Clear();
        // Every level rated: every episode and hardcore set opens.
        for (int e = 0; e < map->getEpisodeCount(); ++e)
            for (int l = 0; l < map->getEpisodeLevelsCount(e); ++l)
                GiveStars(*map, e, l, 3);
        map->hud->doEpisodeSelect();
        Frames(30);
        for (int e = 0; e < map->getEpisodeCount(); ++e) {
            // The carousel moved onto episode e, as its arrows move it.
            if (auto* select = dynamic_cast<HUDEpisodeSelectIOS*>(map->hud->windows.back()))
                if (select->selector != nullptr && select->selector->selected() != e)
                    select->selector->forceShift(e - select->selector->selected());
            Frames(60);
            At("episode-select-" + std::to_string(e + 1));
        }
        Clear();
        for (int e = 0; e < map->getEpisodeCount(); ++e) {
            map->episodeIndex = e;
            map->gameMode = 1;
            map->hud->doLevelSelect();
            Frames(30);
            At("level-select-" + std::to_string(e + 1));
            // The hardcore switch, through the router; its first visit
            // explains the rules.
            EXPECT_TRUE(Press(L"unlocked_d")) << e;
            Frames(30);
            At("level-select-hardcore-" + std::to_string(e + 1));
            Clear();
        }
    }

    void Shop()
    {
        map->scoreCounter->reals = 30;
        map->profile->setGems(30);
        for (int mode : {0, 1}) {
            map->hud->doShop(mode);
            Frames(30);
            auto* shop = dynamic_cast<HUDShopWindow*>(map->hud->windows.back());
            if (shop == nullptr) {
                ADD_FAILURE() << "no shop";
                continue;
            }
            for (int s = 0; s < HUDShopWindow::kSections; ++s) {
                ClickTab(*shop, s);
                Frames(20);
                if (mode == 0)
                    At("shop-tab-" + std::to_string(s + 1));
                shop->mouseWheel(-1024);
                Frames(5);
            }
            if (mode == 1)
                At("shop-after-level");
            Clear();
        }
    }

    // A press and release on the shop's tab s, through the board.
    void ClickTab(HUDShopWindow& shop, int s)
    {
        if (shop.tabs == nullptr || s >= int(shop.tabs->tabs.size()))
            return;
        for (int y = 4; y < 768; y += 4)
            for (int x = 4; x < 1024; x += 4)
                if (shop.tabs->tabs[size_t(s)]->isHit(x, y)) {
                    Click(float(x), float(y));
                    return;
                }
        ADD_FAILURE() << "no place hits tab " << s;
    }

    void Levels()
    {
        for (int e = 0; e < map->getEpisodeCount(); ++e)
            for (bool hardcore : {false, true}) {
                const int count = hardcore ? map->getEpisodeHardcoreLevelsCount(e) : map->getEpisodeLevelsCount(e);
                for (int l = 0; l < count; ++l)
                    Level(e, l, hardcore);
            }
    }

    void Level(int episode, int level, bool hardcore)
    {
        const std::string name = std::string(hardcore ? "hardcore-" : "level-") + std::to_string(episode + 1) + "-" +
                                 std::to_string(level + 1);
        SCOPED_TRACE(name);
        Clear();
        const bool first = episode == 0 && level == 0 && !hardcore;
        // Only the first level keeps its lessons.
        map->profile->setTutorialEnabled(first);
        TDTutorial::Instance()->onProfileChange();
        map->gameMode = hardcore ? TDMap::kHardcoreMode : 1;
        map->episodeIndex = episode;
        map->levelIndex = level;
        map->loadLevel();
        Frames(10);
        if (map->screenState == TDMap::kScreenUnlockMessage) {
            At(name + "-unlocks");
            AnswerUnlockMessage(*map);
        }
        Frames(90);
        EXPECT_EQ(map->screenState, TDMap::kScreenPlaying);
        At(name);
        if (first) {
            map->profile->setTutorialEnabled(false);
            TDTutorial::Instance()->onProfileChange();
            TDTutorial::Instance()->clearView();
            map->hud->uiBlocked = 0;
            map->highlightedSpot = -1;
        }
        Rings(name, first);
        // The last normal level of the last episode has every spell open.
        const bool last =
            !hardcore && episode + 1 == map->getEpisodeCount() && level + 1 == map->getEpisodeLevelsCount(episode);
        Spells(last ? "spells" : "");
        if (first) {
            Towers();
            Enemies();
            Offer();
            Frames(2);
            map->ingameMenu();
            Frames(30);
            At("pause-menu");
            Clear();
            map->screenState = TDMap::kScreenPlaying;
            map->gameSpeed = 1.0f;
        }
        if (hardcore || (episode == 0 && level == 1))
            map->failLevel();
        else
            map->winLevel();
        Frames(90);
        if (first || (episode == 0 && level == 1) || (hardcore && level == 0))
            At(name + (map->levelOutcome == TDMap::kOutcomeVictory ? "-won" : "-lost"));
        Clear();
    }

    // A ring on every spot; a stop at the first of each kind (a free spot's
    // build ring, and each price picture's buy ring).
    void Rings(const std::string& name, bool stops)
    {
        if (map->mapImage == nullptr)
            return;
        map->scoreCounter->addScore(5000);
        std::vector<std::string> seen;
        for (TDFrameEntry* frame : std::vector<TDFrameEntry*>(map->mapImage->spots)) {
            if (frame->spot == nullptr || !frame->visible)
                continue;
            delete map->towerMenu;
            map->towerMenu = nullptr;
            const math::Point2<float> at = OnScreen(math::Point2<float>(frame->rect.x + frame->rect.width / 2.0f,
                                                                        frame->rect.y + frame->rect.height / 2.0f));
            Click(at.x, at.y);
            Frames(20);
            const std::string kind = frame->spot->isFree ? "build" : "buy-type" + std::to_string(frame->spot->spotType);
            if (stops && std::find(seen.begin(), seen.end(), kind) == seen.end()) {
                seen.push_back(kind);
                At(name + "-ring-" + kind);
            }
        }
        delete map->towerMenu;
        map->towerMenu = nullptr;
    }

    std::vector<TDFrameEntry*> FreeSpots() const
    {
        std::vector<TDFrameEntry*> free;
        if (map->mapImage != nullptr)
            for (TDFrameEntry* frame : map->mapImage->spots)
                if (frame->spot != nullptr && frame->spot->isFree && frame->visible)
                    free.push_back(frame);
        return free;
    }

    // Every tower level of every family: a tower of the family built on a
    // free spot and upgraded to that level, a few at a time, each selected
    // (its upgrade ring), then sold again.
    void Towers()
    {
        std::vector<std::pair<TDUnitProto*, size_t>> wanted;
        for (TDUnitProto* proto : map->dataLib->protos)
            if (proto->type == 1)
                for (size_t upgrades = 0; upgrades <= proto->levels.size(); ++upgrades)
                    wanted.emplace_back(proto, upgrades);
        ASSERT_FALSE(wanted.empty());
        // Every spot bought, for room.
        if (map->mapImage != nullptr)
            for (TDFrameEntry* frame : map->mapImage->spots)
                if (frame->spot != nullptr)
                    frame->spot->isFree = true;
        size_t next = 0;
        int batch = 0;
        while (next < wanted.size()) {
            std::vector<TDTower*> built;
            for (TDFrameEntry* spot : FreeSpots()) {
                if (next >= wanted.size())
                    break;
                TDUnitProto* family = wanted[next].first;
                map->scoreCounter->addScore(int(family->cost) + 1000);
                TDTower* tower = map->spawnTower2(family, spot);
                if (tower == nullptr) {
                    ADD_FAILURE() << "tower " << family->id << " not built";
                    ++next;
                    continue;
                }
                for (size_t k = 0; k < wanted[next].second; ++k) {
                    const TDUnitProto* level = family->levels[k];
                    map->scoreCounter->addScore(int(level->cost) + 1000);
                    tower->nextUpgrade(level->levelid, level->cost);
                    Frames(2);
                }
                built.push_back(tower);
                ++next;
            }
            if (built.empty()) {
                ADD_FAILURE() << "no free spot left for tower " << wanted[next].first->id;
                break;
            }
            Frames(30);
            for (TDTower* tower : built) {
                delete map->towerMenu;
                map->towerMenu = nullptr;
                const math::Point2<float> at = OnScreen(tower->towerPos);
                Click(at.x, at.y);
                Frames(10);
            }
            At("towers-" + std::to_string(++batch));
            delete map->towerMenu;
            map->towerMenu = nullptr;
            if (next < wanted.size())
                for (TDTower* tower : built) {
                    // As the ring's sell button does: the spot shows again.
                    if (tower->spotEntry != nullptr)
                        tower->spotEntry->visible = true;
                    map->sellTower(tower);
                }
            Frames(5);
        }
    }

    // Every unit of the units sheet sent along the road, under the towers'
    // fire.
    void Enemies()
    {
        std::vector<int> ids;
        base::basic_val_chain<char> lines(file::GetFileAsString(L"td/units_sheet.csv", nullptr), '\n');
        std::string line;
        lines.get(&line);
        while (lines.get(&line))
            if (!line.empty() && line[0] >= '0' && line[0] <= '9')
                ids.push_back(std::stoi(line));
        ASSERT_FALSE(ids.empty());
        wave = std::make_unique<TDWaveProto>();
        map->lives = 99.0f;
        map->maxLives = 99.0f;
        int sent = 0;
        for (int id : ids) {
            TDMobRec* mob = new TDMobRec(wave.get());
            mob->unitId = id;
            mob->level = 1;
            mob->y = 0.0f;
            wave->mobs.push_back(mob);
            if (map->spawnEnemy(mob, map->pointSet->getSpawner(0)) == nullptr)
                ADD_FAILURE() << "enemy " << id << " not sent";
            Frames(20);
            if (++sent % 6 == 0)
                At("enemies-" + std::to_string(sent / 6));
        }
        Frames(600);
        At("enemies-later");
    }

    // Every spell button armed and cast by the router on the road point
    // nearest the middle of the screen.
    void Spells(const std::string& stopName)
    {
        const TDPoint* target = nullptr;
        float best = 1e30f;
        for (const TDPoint* p : map->pointSet->points) {
            const math::Point2<float> at = OnScreen(p->position());
            const float d = (at.x - 512.0f) * (at.x - 512.0f) + (at.y - 384.0f) * (at.y - 384.0f);
            if (d < best) {
                best = d;
                target = p;
            }
        }
        ASSERT_NE(target, nullptr);
        map->hud->reset();
        for (size_t i = 0; i < map->hud->spellButtons.size(); ++i) {
            const TDFrameEntry* slot = i < map->hud->spellSlots.size() ? map->hud->spellSlots[i] : nullptr;
            if (slot == nullptr)
                continue;
            Click(slot->rect.x + slot->rect.width / 2.0f, slot->rect.y + slot->rect.height / 2.0f);
            Frames(10);
            const math::Point2<float> at = OnScreen(target->position());
            Click(at.x, at.y);
            Frames(15);
        }
        if (!stopName.empty())
            At(stopName);
        Frames(120);
    }

    // A tower build the money does not cover, the crystals do: the offer.
    void Offer()
    {
        const std::vector<TDFrameEntry*> free = FreeSpots();
        if (free.empty())
            return;
        TDUnitProto* proto = nullptr;
        for (TDUnitProto* p : map->dataLib->protos)
            if (p->type == 1 && p->parent == -1) {
                proto = p;
                break;
            }
        if (proto == nullptr)
            return;
        map->scoreCounter->money = 0;
        map->scoreCounter->reals = 50;
        map->profile->setGems(50);
        map->spawnTower2(proto, free.front());
        Frames(30);
        At("crystals-offer");
        Clear();
        map->screenState = TDMap::kScreenPlaying;
        map->gameSpeed = 1.0f;
    }

    // Each step of the tutorial's file shown in turn.
    void Tutorial()
    {
        Clear();
        map->episodeIndex = 0;
        map->levelIndex = 0;
        map->gameMode = 1;
        map->loadLevel();
        AnswerUnlockMessage(*map);
        Frames(10);
        TDTutorial* tutorial = TDTutorial::Instance();
        for (size_t i = 0; i < tutorial->steps.size(); ++i) {
            tutorial->clearView();
            tutorial->setupView(tutorial->steps[i]);
            Frames(5);
            At("tutorial-step-" + std::to_string(i + 1));
        }
        tutorial->clearView();
        map->hud->doConfirmTutorialCancel();
        Frames(30);
        At("tutorial-skip-question");
        Clear();
        // What every level opens, paged through.
        const std::vector<int> ids = EveryUnlockId();
        map->hud->doUnlockMessage(ids);
        Frames(20);
        At("unlock-message");
        for (size_t page = 0; page < ids.size() && map->screenState == TDMap::kScreenUnlockMessage; ++page) {
            Press(L"ok");
            Frames(3);
            stop("");
        }
        Clear();
    }

    GameWithBoard& game;
    widget::FrameManager& frames;
    Stop stop;
    TDMap* map = nullptr;
    std::unique_ptr<TDWaveProto> wave;
};

// The whole tour on a board over the renderer given (the recording one of
// the content tests), every frame of every stop drawn as the board draws
// it. atStop hears each stop's name before its frame is drawn (an empty name
// for the frames between stops); before, when given, runs on the board
// first.
template <class Renderer>
void DrawTheTour(Renderer& renderer, const ScreenTour::Stop& atStop,
                 const std::function<void(TourBoard&)>& before = nullptr)
{
    TourBoard board(renderer);
    ASSERT_TRUE(board.ready);
    if (before)
        before(board);
    ScreenTour tour(*board.game, board.frames, [&](const std::string& stop) {
        atStop(stop);
        ASSERT_EQ(renderer.BeginScene(), 0);
        {
            render::Graphics g(&renderer);
            board.Draw(g);
        }
        renderer.EndScene();
    });
    tour.Run();
}

} // namespace td_test
