/*
 * Builds the main menu screen and runs it frame by frame. The constructor starts the music, reads
 * the layout into frames and buttons, creates the looping effects and then fills in the greeting
 * and the language's frame. After that each frame calls update and render, which pass the same
 * button and emitter lists to the shared button helpers and the particle system. Mouse events take
 * the same path, and buttonClickStr turns a click into a name that the caller acts on. A missing
 * map, layout or effect leaves a poorer menu, with the latter two logged.
 */
#include "td/screens/HUDMainMenu.h"

#include "td/CurrentGame.h"
#include "td/MainBoard.h"
#include "td/data/LayoutImages.h"
#include "td/data/LocalStrings.h"
#include "td/data/SoundTags.h"
#include "td/data/TDDrawHelpers.h"
#include "td/data/TDFrameEntry.h"
#include "td/map/TDMap.h"
#include "td/progress/TDProfile.h"
#include "td/screens/HUDButton.h"
#include "td/screens/HoverButtons.h"

#include "base/Log.h"
#include "base/Owned.h"
#include "base/StringConvert.h"
#include "file/FileManager.h"
#include "file/ImageContainer.h"
#include "file/Path.h"
#include "render/Font.h"
#include "render/Graphics.h"
#include "render/ParticleEmitter.h"
#include "render/ParticleSystem.h"

#include <algorithm>

const wchar_t* const HUDMainMenu::kLayout = L"td/main_menu";
const wchar_t* const HUDMainMenu::kMusic = L"td/data/music/main_menu.ogg";
const wchar_t* const HUDMainMenu::kGreetText = L"greet";
const wchar_t* const HUDMainMenu::kGreetBefore = L"greet_1";
const wchar_t* const HUDMainMenu::kGreetAfter = L"greet_2";
const wchar_t* const HUDMainMenu::kUnnamedPlayer = L"unnamed_player";

namespace {

const wchar_t* const kMenuOrigin = L"mmenu";
const wchar_t* const kLanguageFrames[] = {L"ru", L"en", L"de"};

// The effects over the artwork and where they play.
struct MenuEffect
{
    const char* name;
    float x, y;
};
const MenuEffect kEffects[] = {
    {"fog_01", 401.0f, 263.0f},
    {"blik_1", 335.0f, 28.0f},
    {"blik_2", 509.0f, 100.0f},
    {"blik_4", 380.0f, 615.0f},
};

} // namespace

HUDMainMenu::HUDMainMenu()
{
    r7::SoundTags::Instance()->playMusic(kMusic);
    setupFromXML(kLayout);
    TDMap* map = td::CurrentMap();
    if (map != nullptr)
        map->menuOrigin = kMenuOrigin;
    // Each effect that exists is placed, set to repeat and started, then kept in emitters, which
    // update, render and the destructor walk. An effect that cannot be created is skipped, so the
    // list holds no null and those loops need no check.
    for (const MenuEffect& effect : kEffects) {
        render::ParticleEmitter* emitter = render::ParticleSystem::Instance()->CreateEmitter(effect.name);
        if (emitter == nullptr) {
            LOG_LINE(L"Main menu: no effect \"%s\"; the menu shows without it") %
                base::StringToWString(effect.name, base::SE_UTF8);
            continue;
        }
        emitter->SetPosition(math::Point2<float>(effect.x, effect.y), true);
        emitter->SetLoop(render::ParticleEmitter::LOOP_REPEAT);
        emitter->SetState(render::ParticleEmitter::STATE_PLAYING);
        emitters.push_back(emitter);
    }
    setFont(td::BoardFont(&GameWindow::mFont42_3));
    updateView();
    // Without a map the language is empty and matches no frame, so all three are hidden. With "en"
    // the "ru" and "de" frames are hidden and "en" is shown; a language outside the list also
    // hides all three.
    const std::wstring language = map != nullptr ? map->language : std::wstring();
    for (const wchar_t* frame : kLanguageFrames)
        setVisible(frame, language == frame);
}

HUDMainMenu::~HUDMainMenu()
{
    base::DeleteAll(emitters);
    delete layoutContainer;
    // The base class destructor runs after this body and can still see the inherited pointer, so
    // it must not be left dangling.
    layoutContainer = nullptr;
    base::DeleteAll(menuButtons);
}

void HUDMainMenu::setupFromXML(const std::wstring& name)
{
    if (!td::ReadHoverLayout(*this, name, menuButtons, td::StandardLabelFont))
        LOG_LINE(L"Main menu: the layout \"%s\" cannot be opened; the menu has no buttons") % name;
}

void HUDMainMenu::updateView()
{
    const TDMap* map = td::CurrentMap();
    LocalStrings* strings = LocalStrings::Instance();
    std::wstring name = map != nullptr && map->profile != nullptr ? map->profile->currentProfileName : std::wstring();
    // A missing map, a missing profile and an empty profile name all end here, so the greeting has
    // some name between its two halves.
    if (name.empty())
        name = strings->getString(kUnnamedPlayer);
    setText(kGreetText, strings->getString(kGreetBefore) + name + strings->getString(kGreetAfter));
}

void HUDMainMenu::render(render::Graphics* graphics)
{
    if (graphics == nullptr)
        return;
    HUDWindow::render(graphics);
    td::RenderButtons(menuButtons, graphics);
    for (render::ParticleEmitter* emitter : emitters)
        graphics->DrawParticles(emitter);
    // The effects are drawn last, over frames and buttons; the colour is left white for whatever
    // draws next.
    graphics->SetColor(render::Color::White);
}

void HUDMainMenu::update(float dt)
{
    HUDWindow::update(dt);
    td::UpdateButtons(menuButtons, dt);
    for (render::ParticleEmitter* emitter : emitters)
        emitter->Update(dt);
}

void HUDMainMenu::mouseMove(int x, int y)
{
    HUDWindow::mouseMove(x, y);
    td::MoveOverButtons(menuButtons, x, y);
}

void HUDMainMenu::mouseUp(int x, int y)
{
    td::ReleaseButtons(menuButtons, x, y);
}

void HUDMainMenu::mouseDown(int x, int y)
{
    td::PressButtons(menuButtons, x, y);
}

std::wstring HUDMainMenu::buttonClickStr(int x, int y)
{
    // Only y is tested, so the band spans every x, and it is tested before the buttons: y = 721
    // gives "profile" even over a button, while y = 720 goes on to the buttons.
    if (y >= kProfileBandTop && y <= kProfileBandBottom)
        return L"profile";
    return td::ClickedButtonName(menuButtons, x, y);
}
