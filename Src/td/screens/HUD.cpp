/*
 * Loads the in-game bar from a layout container, keeps its counters and spell buttons in step with
 * the current map, and runs the stack of screens that lies over it. The map's screenState ties the
 * parts together: the openers set it, render picks what to draw from it, and tellSaveFailure waits
 * for a fitting value. An opener hands its window to addWindow, and update moves it from
 * pendingWindows onto the stack once the current windows have been updated and the ended ones
 * removed. Input goes to the stack first, and clicks reach the bar only when the stack is empty.
 * The map is looked up anew in each method and may be null, in which case the counters stay as
 * they are while most openers still push their window.
 */
#include "td/screens/HUD.h"

#include "td/Game.h"
#include "td/MainBoard.h"
#include "td/data/LayoutImages.h"
#include "td/data/LocalStrings.h"
#include "td/data/TDAnimatedFrame.h"
#include "td/data/TDFrameEntry.h"
#include "td/map/TDMap.h"
#include "td/map/TDScoreCounter.h"
#include "td/map/TDUnlocks.h"
#include "td/progress/TDProfile.h"
#include "td/screens/HUDConfirmDialogs.h"
#include "td/screens/HUDEpisodeSelect.h"
#include "td/screens/HUDLevelName.h"
#include "td/screens/HUDLevelSelect.h"
#include "td/screens/HUDMainMenu.h"
#include "td/screens/HUDModalInput.h"
#include "td/screens/HUDModalMessage.h"
#include "td/screens/HUDProfiles.h"
#include "td/screens/HUDShopWindow.h"
#include "td/screens/HUDSpellButton.h"
#include "td/screens/HUDUnlockMessage.h"
#include "td/screens/TDSplashScreens.h"
#include "td/units/TDSpells.h"
#include "td/units/TDWaves.h"

#include "base/Format.h"
#include "base/ImageInfo.h"
#include "base/Log.h"
#include "base/Owned.h"
#include "file/FileManager.h"
#include "file/ImageContainer.h"
#include "file/Path.h"
#include "file/Profiles.h"
#include "render/Font.h"
#include "render/Graphics.h"

#include <algorithm>
#include <memory>

const wchar_t* const HUD::kLayout = L"td/ui";
const wchar_t* const HUD::kCastAnimation = L"td/spell_cast";
const wchar_t* const HUD::kLivesText = L"text/mana";
const wchar_t* const HUD::kWavesText = L"text/waves";
const wchar_t* const HUD::kMoneyText = L"text/coins";
const wchar_t* const HUD::kCrystalsText = L"text/crystals";

namespace {

const wchar_t* const kButtonFolder = L"button";
const wchar_t* const kSpellFolder = L"spell";
const wchar_t* const kTextFolder = L"text";
const wchar_t* const kWaveKey = L"game_wave";

// The screens that cover the whole screen: the bar is not drawn under
// them.
bool CoversTheBar(int screenState)
{
    // The shop, the profile screens and the modal state are not listed, so the bar is still drawn
    // beneath them.
    return screenState == TDMap::kScreenEpisodeSelect || screenState == TDMap::kScreenLevelSelect ||
           screenState == TDMap::kScreenMainMenu || screenState == TDMap::kScreenSplashes;
}

// The menus a failed save is told on, over what they show; never over
// play, another window or a screen on its way.
bool TellsSaveFailure(int screenState)
{
    // The modal state is not listed, so once a message is up no second one is started over it.
    switch (screenState) {
    case TDMap::kScreenEpisodeSelect:
    case TDMap::kScreenLevelSelect:
    case TDMap::kScreenMainMenu:
    case TDMap::kScreenShop:
    case TDMap::kScreenProfiles: return true;
    default: return false;
    }
}

const wchar_t* const kSaveFailedCaptionKey = L"save_failed_caption";
const wchar_t* const kSaveFailedTextKey = L"save_failed_text";

// This set differs from CoversTheBar: the main menu and the splashes hide the bar yet get no side
// images, while the shop, profile and modal states get side images with the bar still drawn.
bool DrawsSideImages(int screenState)
{
    switch (screenState) {
    case TDMap::kScreenEpisodeSelect:
    case TDMap::kScreenLevelSelect:
    case TDMap::kScreenShop:
    case TDMap::kScreenProfiles:
    case TDMap::kScreenNewProfile:
    case TDMap::kScreenRenameProfile:
    case TDMap::kScreenModal: return true;
    default: return false;
    }
}

} // namespace

HUD::HUD() : HUD(kLayout) {}

HUD::HUD(const wchar_t* layout)
{
    // Made before the layout is read and even when there is none, because update and render use it
    // without a null test.
    castAnimation = new TDAnimatedFrame(kCastAnimation, L"");
    if (layout != nullptr)
        readLayout(layout);
}

HUD::~HUD()
{
    delete castAnimation;
    base::DeleteAll(spellButtons);
    base::DeleteAll(spellSlots);
    base::DeleteAll(windows);
    // Pushed in the last frame of the run, they never joined the stack.
    base::DeleteAll(pendingWindows);
}

void HUD::readLayout(const wchar_t* layout)
{
    std::unique_ptr<file::ImageContainer> container(file::FileManager::Instance()->CreateImageContainer(layout));
    if (container == nullptr) {
        LOG_LINE(L"HUD: the bar's layout \"%s\" cannot be opened; the bar shows nothing") % layout;
        return;
    }
    for (const td::LayoutImage& image : td::LayoutImages(*container, L""))
        frames.push_back(td::NewLayoutEntry(*container, image, true));
    for (const td::LayoutImage& image : td::LayoutImages(*container, kButtonFolder)) {
        TDButtonFrame* button = td::NewLayoutEntry<TDButtonFrame>(*container, image, true);
        // The folder part is cut off, so the button goes by its bare file name.
        button->name = file::GetFileName(image.name);
        buttons.push_back(button);
    }
    // A slot's picture is the socket an empty slot shows, under the spell.
    for (const td::LayoutImage& image : td::LayoutImages(*container, kSpellFolder)) {
        // The listing order matters: addSpell fills the slots by their position in this list.
        TDFrameEntry* slot = td::NewLayoutEntry(*container, image, true);
        slot->name = file::GetFileName(image.name);
        spellSlots.push_back(slot);
    }
    for (const td::LayoutImage& image : td::LayoutImages(*container, kTextFolder)) {
        // The reference points into the map, where a new name starts as null. A name listed twice
        // frees the earlier entry and keeps the last one. The key is the listed name as it stands,
        // not the bare file name used for buttons and slots.
        TDFrameEntry*& kept = textRects[image.name];
        delete kept;
        kept = td::NewLayoutEntry(*container, image, false);
    }
}

// --- counters

void HUD::doUpdateHealth()
{
    const TDMap* map = td::CurrentMap();
    if (map == nullptr)
        return;
    // With 15 lives left of 20 the text reads 15/20.
    setText(kLivesText, base::str_format<wchar_t>(L"%g/%g") % map->lives % map->maxLives);
}

void HUD::doUpdateWaves()
{
    const TDMap* map = td::CurrentMap();
    if (map == nullptr || map->waveSet == nullptr)
        return;
    const int total = map->waveSet->totalWaves();
    // Shows the wave being played, not the number completed, and stops at the total: of 10 waves,
    // none completed gives 1, and all 10 completed gives 10 instead of 11.
    const float current = static_cast<float>(std::min(total, map->waveSet->completedWaves + 1));
    setText(kWavesText,
            base::str_format<wchar_t>(L"%s %g/%d") % LocalStrings::Instance()->getString(kWaveKey) % current % total);
}

void HUD::doUpdateMoney()
{
    const TDMap* map = td::CurrentMap();
    if (map == nullptr || map->scoreCounter == nullptr)
        return;
    setText(kMoneyText, std::to_wstring(map->scoreCounter->shownMoney));
}

void HUD::doUpdateGems()
{
    const TDMap* map = td::CurrentMap();
    if (map == nullptr || map->scoreCounter == nullptr)
        return;
    setText(kCrystalsText, std::to_wstring(map->scoreCounter->reals));
}

// --- spells

void HUD::addSpell(int spellIndex)
{
    TDMap* map = td::CurrentMap();
    if (map == nullptr || map->spellSet == nullptr || map->unlocks == nullptr)
        return;
    const TDSpellProto* spell = map->spellSet->getSpell(spellIndex);
    if (spell == nullptr || !map->unlocks->isUnlocked(spell->protoId))
        return;
    // Spells beyond the number of slots get no button, and the caller is not told.
    if (spellButtons.size() >= spellSlots.size())
        return;
    // The number of buttons so far is the next free slot, so a locked spell leaves no gap: if
    // spell 0 is locked and spells 1 and 2 are open, they take slots 0 and 1.
    const TDFrameEntry* slot = spellSlots[spellButtons.size()];
    HUDSpellButton* button = new HUDSpellButton(spellIndex);
    // The button is placed by its centre, the slot by its corner: a slot at x 100 with width 64
    // puts the button at 132.
    button->position =
        math::Point2<float>(slot->rect.x + slot->rect.width * 0.5f, slot->rect.y + slot->rect.height * 0.5f);
    button->name = slot->name;
    // This is the slot number, not spellIndex, and it is what buttonClick returns; the two differ
    // as soon as a spell was skipped.
    button->index = static_cast<int>(spellButtons.size());
    spellButtons.push_back(button);
}

void HUD::clearSpells()
{
    base::DeleteAll(spellButtons);
}

void HUD::reset()
{
    for (HUDButton* button : spellButtons) {
        button->state = 0;
        button->timer = 0.0f;
    }
}

// --- stack

void HUD::addWindow(HUDWindow* window)
{
    // Queued instead of stacked, so a window may open another while update or an input loop is
    // walking the stack. Until it joins, it is neither updated nor drawn and gets no input from
    // here.
    if (window != nullptr)
        pendingWindows.push_back(window);
}

void HUD::pop()
{
    if (windows.empty())
        return;
    // Windows still waiting in pendingWindows are not touched; the one below the deleted window
    // becomes the top at once.
    delete windows.back();
    windows.pop_back();
}

void HUD::clearWindows()
{
    // As with pop, onKill is not called. A stacked window must not trigger this from its own
    // update or input handler, since it would be freed while its code is still running.
    base::DeleteAll(windows);
    base::DeleteAll(pendingWindows);
}

void HUD::updateTopView()
{
    if (!windows.empty())
        windows.back()->updateView();
}

size_t HUD::topModalIndex() const
{
    // Under a modal frame the board dims everything, and the modal windows
    // give way to it: the options opened from the pause menu stand alone.
    if (GameWindow::underModalFrame())
        return windows.size();
    // Counts from the size down to 1 and looks at i - 1, which keeps the unsigned index from
    // wrapping on an empty stack. With three windows of which only the middle one dims, i goes 3,
    // then 2, and the result is 1.
    for (size_t i = windows.size(); i > 0; --i)
        if (windows[i - 1]->dimsBehind)
            return i - 1;
    return windows.size();
}

void HUD::renderWindows(render::Graphics* graphics, int group)
{
    // Under a modal frame topModalIndex returns the stack's size, so the loop passes over the
    // dimming windows too; this flag is what keeps them from being drawn as ordinary ones.
    const bool covered = GameWindow::underModalFrame();
    const size_t top = topModalIndex();
    for (size_t i = 0; i < top; ++i) {
        HUDWindow* window = windows[i];
        if (window->drawGroup == group && !(covered && window->dimsBehind))
            window->render(graphics);
    }
}

void HUD::renderModalWindows(render::Graphics* graphics, bool dim)
{
    const size_t top = topModalIndex();
    if (top == windows.size() || graphics == nullptr)
        return;
    if (dim)
        drawDim(graphics);
    // Set after the optional dim, so the windows start from the same blending with or without it.
    graphics->SetBlend(render::BLEND_ALPHA);
    // One pass over the windows per group: a group 1 window lower in the stack is drawn over a
    // group 0 window above it. A window with another drawGroup value is not drawn here.
    for (int group : {0, 1})
        for (size_t i = top; i < windows.size(); ++i)
            if (windows[i]->drawGroup == group)
                windows[i]->render(graphics);
}

void HUD::onKeyChar(wchar_t c)
{
    // A handler may call addWindow, which only touches pendingWindows, but must not change the
    // stack this loop is walking.
    for (HUDWindow* window : windows)
        window->charInput(c);
}

void HUD::onKeyDown(input::KeyboardButton key)
{
    for (HUDWindow* window : windows)
        window->keyDown(key);
}

// --- frame

void HUD::update(float dt)
{
    HUDWindow::update(dt);
    castAnimation->update(dt);
    for (HUDButton* button : spellButtons)
        button->update(dt);
    // By index: a window's update may push another (it waits in
    // pendingWindows), never change this list.
    for (size_t i = 0; i < windows.size(); ++i)
        windows[i]->update(dt);
    // A pass of its own, so onKill runs after every window has been updated and before any is
    // deleted. A window pushed from onKill still joins the stack in this same update.
    for (size_t i = 0; i < windows.size(); ++i)
        if (!windows[i]->alive)
            windows[i]->onKill();
    // Survivors keep their order. Until the swap the old list still holds pointers to deleted
    // windows, so a window's destructor must not reach back into the stack.
    std::vector<HUDWindow*> kept;
    kept.reserve(windows.size() + pendingWindows.size());
    for (HUDWindow* window : windows) {
        if (window->alive)
            kept.push_back(window);
        else
            delete window;
    }
    // Appended after the survivors, so the window pushed last becomes the top. Clearing the
    // waiting list afterwards leaves each window with one owner.
    kept.insert(kept.end(), pendingWindows.begin(), pendingWindows.end());
    pendingWindows.clear();
    windows.swap(kept);
    // Comes after the waiting list has been emptied, so the message it may push is kept for the
    // end of the next update.
    tellSaveFailure();
}

void HUD::tellSaveFailure()
{
    TDMap* map = td::CurrentMap();
    file::Profiles* profiles = file::Profiles::sm_pInstance;
    // The state is tested before the failure is taken, so one that happens during play stays
    // untold until a menu is up.
    if (map == nullptr || profiles == nullptr || !TellsSaveFailure(map->screenState))
        return;
    std::wstring cause;
    if (!profiles->TakeUntoldSaveFailure(cause))
        return;
    LocalStrings* strings = LocalStrings::Instance();
    // The state is passed by value before doModalMessage overwrites it with the modal one, so the
    // message returns to the menu it appeared on.
    doModalMessage(strings->getString(kSaveFailedCaptionKey), strings->getString(kSaveFailedTextKey) + L" " + cause,
                   map->screenState);
}

void HUD::render(render::Graphics* graphics)
{
    if (graphics == nullptr)
        return;
    const TDMap* map = td::CurrentMap();
    // Without a map the state is in neither set, so the bar is drawn without side images.
    const int screenState = map != nullptr ? map->screenState : TDMap::kScreenNone;
    if (!CoversTheBar(screenState)) {
        if (map != nullptr && map->armedSpell != nullptr) {
            const GameWindow* board = Game::mGame->mGameWindow;
            const math::Point2<float> mouse(board != nullptr ? static_cast<float>(board->mLastMouseX) : 0.0f,
                                            board != nullptr ? static_cast<float>(board->mLastMouseY) : 0.0f);
            // Drawn first, so the sockets, the spell buttons and the bar lie over it.
            castAnimation->render(graphics, mouse, 0.0f);
        }
        // The sockets come before the buttons, so a spell covers its socket and an unfilled slot
        // shows it bare.
        for (const TDFrameEntry* slot : spellSlots)
            if (slot->image != nullptr)
                graphics->DrawImage(slot->image).Translate2D(slot->rect.x, slot->rect.y);
        for (HUDButton* button : spellButtons)
            button->render(graphics);
        HUDWindow::render(graphics);
    }
    // The menus that leave the wide margins to the side images.
    if (DrawsSideImages(screenState))
        Game::mGame->ForceDrawSideRects(graphics);
    // Leaves alpha blending and white for whatever is drawn next, whatever the drawing above had
    // set.
    graphics->SetBlend(render::BLEND_ALPHA);
    graphics->SetColor(render::Color::White);
}

// --- input

void HUD::mouseMove(int x, int y)
{
    // Unlike clicks, movement reaches the bar and the spell buttons even while a screen is
    // stacked; windows below the top get none.
    HUDWindow::mouseMove(x, y);
    if (!windows.empty())
        windows.back()->mouseMove(x, y);
    for (HUDButton* button : spellButtons)
        button->mouseMove(x, y);
}

void HUD::mouseDown(int x, int y)
{
    // With no screen stacked the press goes nowhere: the bar and the spells are reached through
    // buttonClick.
    if (!windows.empty())
        windows.back()->mouseDown(x, y);
}

void HUD::mouseUp(int x, int y)
{
    if (!windows.empty())
        windows.back()->mouseUp(x, y);
}

void HUD::mouseWheel(int delta)
{
    for (HUDWindow* window : windows)
        window->mouseWheel(delta);
}

int HUD::buttonClick(int x, int y)
{
    if (!windows.empty()) {
        // Not only the top is asked: a lower window may answer when those above it return -1. If
        // none does, the result is -1 even where a bar button lies under the point.
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
            const int found = (*it)->buttonClick(x, y);
            if (found != -1)
                return found;
        }
        return -1;
    }
    const int bar = HUDWindow::buttonClick(x, y);
    if (bar != -1)
        return bar;
    // The first button under the point decides. One that is hit but not clickable gives
    // kSpellCoolingDown, which lets the caller tell it from a miss, -1.
    for (HUDButton* button : spellButtons)
        if (button->isOver(x, y))
            return button->isClick(x, y) ? button->index : kSpellCoolingDown;
    return -1;
}

std::wstring HUD::buttonClickStr(int x, int y)
{
    // Stricter than buttonClick, as windows below the top are not asked. The order below differs
    // too: spells come before the bar, and a spell that cannot be clicked falls through to the
    // bar's answer.
    if (!windows.empty())
        return windows.back()->buttonClickStr(x, y);
    for (HUDButton* button : spellButtons)
        if (button->isClick(x, y))
            return button->name;
    return HUDWindow::buttonClickStr(x, y);
}

// --- openers

void HUD::doLevelSelect()
{
    // The screen reads the state it is opened in.
    if (TDMap* map = td::CurrentMap()) {
        map->leaveLevel();
        // Here, not at the level's first frame: the select opens a level.
        map->loadEpisode();
        map->screenState = TDMap::kScreenLevelSelect;
    }
    addWindow(new HUDLevelSelect);
}

void HUD::doEpisodeSelect()
{
    if (TDMap* map = td::CurrentMap()) {
        map->leaveLevel();
        map->screenState = TDMap::kScreenEpisodeSelect;
    }
    addWindow(new HUDEpisodeSelectIOS);
}

void HUD::doMainMenu()
{
    if (TDMap* map = td::CurrentMap()) {
        map->leaveEpisode();
        map->screenState = TDMap::kScreenMainMenu;
    }
    addWindow(new HUDMainMenu);
    // The menu window is still waiting to join at this point, so the board cannot find it on the
    // stack yet.
    if (GameWindow* board = td::CurrentBoard())
        board->mainMenuLoaded();
}

void HUD::doShop(int mode)
{
    if (TDMap* map = td::CurrentMap()) {
        map->leaveLevel();
        map->screenState = TDMap::kScreenShop;
    }
    addWindow(new HUDShopWindow(mode));
}

void HUD::doUnlockMessage(const std::vector<int>& ids)
{
    // Built before the state changes, so its constructor still sees the state that the message
    // interrupts.
    HUDUnlockMessage* message = new HUDUnlockMessage(ids);
    if (TDMap* map = td::CurrentMap()) {
        map->screenState = TDMap::kScreenUnlockMessage;
        map->gameSpeed = 0.0f;
    }
    addWindow(message);
}

void HUD::doSplashes()
{
    TDSplashScreens* splashes = new TDSplashScreens;
    if (TDMap* map = td::CurrentMap())
        map->screenState = TDMap::kScreenSplashes;
    addWindow(splashes);
}

void HUD::doNextLevel()
{
    TDMap* map = td::CurrentMap();
    if (map == nullptr)
        return;
    // The index counts from 0, so it is valid while below the count: in an episode of 10 levels, 9
    // becomes 10 and the episode select opens. The index then stays one past the last level.
    map->levelIndex += 1;
    if (map->gameMode == TDMap::kHardcoreMode) {
        if (map->levelIndex < map->getEpisodeHardcoreLevelsCount(map->episodeIndex)) {
            map->loadLevel();
            return;
        }
        // After the last hardcore level the mode falls back to the profile's, or to 0 without a
        // profile, before the episode select opens.
        map->gameMode = map->profile != nullptr ? map->profile->getGameMode() : 0;
    } else if (map->levelIndex < map->getEpisodeLevelsCount(map->episodeIndex)) {
        map->loadLevel();
        return;
    }
    doEpisodeSelect();
}

void HUD::doModalMessage(const std::wstring& caption, const std::wstring& message, int returnState)
{
    addWindow(new HUDModalMessage(caption, message, returnState));
    if (TDMap* map = td::CurrentMap()) {
        map->screenState = TDMap::kScreenModal;
        map->modalReturnState = returnState;
    }
}

void HUD::doModalDialog(const std::wstring& caption, const std::wstring& message, int returnState,
                        const std::wstring& okLabel)
{
    HUDModalDialog* dialog = new HUDModalDialog(caption, message);
    // An empty label keeps the dialog's own text, and a dialog without an ok button is left as it
    // is.
    if (HUDButtonOver* ok = dialog->okButton(); ok != nullptr && !okLabel.empty())
        ok->label = okLabel;
    addWindow(dialog);
    if (TDMap* map = td::CurrentMap()) {
        map->screenState = TDMap::kScreenModal;
        map->modalReturnState = returnState;
    }
}

void HUD::doConfirmTutorialCancel()
{
    // Handed to the board and not to the stack, so the screen state and modalReturnState are not
    // changed here. Without a game or a board nothing opens.
    if (Game::mGame != nullptr && Game::mGame->mGameWindow != nullptr)
        Game::mGame->mGameWindow->setModalWindow(new HUDConfirmTutorialCancelDialog);
}

void HUD::doProfiles()
{
    HUDProfiles* screen = new HUDProfiles;
    if (TDMap* map = td::CurrentMap()) {
        map->screenState = TDMap::kScreenProfiles;
        // Emptied so that an origin left by an earlier flow does not carry over to this visit.
        map->menuOrigin.clear();
    }
    addWindow(screen);
}

void HUD::doModalInput()
{
    addWindow(new HUDModalInput);
}

void HUD::doConfirmProfileDeletion()
{
    // Like the tutorial question, this goes to the board's modal window, and the profiles screen
    // keeps its place on the stack.
    if (Game::mGame != nullptr && Game::mGame->mGameWindow != nullptr)
        Game::mGame->mGameWindow->setModalWindow(new HUDConfirmProfileDeletionDialog);
}
