#pragma once
// The in-game head-up display and the owner of the stack of screens, one
// for the whole run, owned by the level map.
//
// As a window it is the in-game bar read from kLayout: the counters of lives,
// waves, money and crystals, the speed and option buttons, and one spell
// button per spell slot. As the stack it holds every screen of the game:
// screens pushed during a frame join its top at the end of its next update;
// only the top screen gets presses, releases and button queries, while the
// wheel, typed characters and keys reach every stacked screen, bottom first.
// While any screen is stacked the bar and its spells take no clicks.
#include "td/screens/HUDWindow.h"

#include <vector>

class HUDButton;
class TDAnimatedFrame;

class HUD : public HUDWindow
{
public:
    // The bar's layout and the sprite folder drawn at the mouse while a
    // spell waits for its target.
    static const wchar_t* const kLayout;
    static const wchar_t* const kCastAnimation;
    // The bar's counters.
    static const wchar_t* const kLivesText;
    static const wchar_t* const kWavesText;
    static const wchar_t* const kMoneyText;
    static const wchar_t* const kCrystalsText;
    // buttonClick's answer for a spell button that cools down.
    static constexpr int kSpellCoolingDown = -2;

    // Reads kLayout (a missing layout gives a bar without frames, buttons,
    // counters or spell slots, and a log line).
    HUD();
    // A HUD over another layout; a null layout reads none.
    explicit HUD(const wchar_t* layout);
    // The cast animation, the spell buttons and slots, the stacked windows
    // and those still waiting to join, then the bar.
    ~HUD() override;

    // Unless a menu covers the screen: the cast animation at the mouse
    // while a spell is armed, the spell buttons, then the bar. The stack is
    // drawn by renderWindows and renderModalWindows.
    void render(render::Graphics* graphics) override;
    // The bar, the cast animation, the spell buttons, every stacked window;
    // then the windows that ended go (after onKill) and those pushed since
    // the last update join the top.
    void update(float dt) override;
    // The bar's buttons, the top window, the spell buttons.
    void mouseMove(int x, int y) override;
    // The top window only.
    void mouseUp(int x, int y) override;
    void mouseDown(int x, int y) override;
    // Every stacked window, bottom first.
    void mouseWheel(int delta) override;
    // The stacked windows from the top; with none stacked, the bar, then
    // the spell buttons (kSpellCoolingDown for one that cools down).
    int buttonClick(int x, int y) override;
    // The top window's answer; with none stacked, a spell button that can
    // be clicked, then the bar.
    std::wstring buttonClickStr(int x, int y) override;

    // The counters, from the map.
    void doUpdateHealth();
    void doUpdateWaves();
    void doUpdateMoney();
    void doUpdateGems();

    // A button on the next free spell slot when the spell exists and is
    // unlocked.
    void addSpell(int spellIndex);
    // Deletes every spell button.
    void clearSpells();
    // Every spell ready again, without the glint.
    void reset();

    // The HUD owns the window from now on; it joins the stack at the end of
    // the next update.
    void addWindow(HUDWindow* window);
    // Deletes the top window at once, without onKill.
    void pop();
    // Deletes every stacked window, and those still waiting, at once.
    void clearWindows();
    void updateTopView();
    // The stacked windows of that drawing pass under the top modal window
    // (all of them when none is modal), bottom first.
    void renderWindows(render::Graphics* graphics, int group);
    // The top modal window and those stacked above it, pass by pass, behind
    // a dim when dim is set: the board draws them after everything else,
    // so that nothing on the board stands undimmed in front of them. None
    // under a modal frame, whose own dim stands for theirs.
    void renderModalWindows(render::Graphics* graphics, bool dim);
    bool showsModalWindow() const { return topModalIndex() != windows.size(); }
    // Every stacked window, bottom first.
    void onKeyChar(wchar_t c);
    void onKeyDown(input::KeyboardButton key);

    // Openers of the screens the game has. Each sets the screen state it
    // stands for.
    // The levels of the map's episode in its game mode's variant.
    void doLevelSelect();
    // What the level has newly opened, one page per id with an icon; the
    // level waits for it.
    void doUnlockMessage(const std::vector<int>& ids);
    // The logo images at start-up; their end opens the main menu.
    void doSplashes();
    void doMainMenu();
    // The next level of the episode, or the episode select after its last.
    void doNextLevel();
    // Every episode of the table on a carousel.
    void doEpisodeSelect();
    // The upgrade shop: 0 opened from a menu, 1 after a level.
    void doShop(int mode);
    // A message with its ok button, or a dialog with ok and cancel, on the
    // stack; both set the screen state to the modal one and remember the
    // state to return to (-1 keeps the state).
    void doModalMessage(const std::wstring& caption, const std::wstring& message, int returnState);
    // Once per session, on the next menu after a save failed: a message
    // with the cause over it.
    void tellSaveFailure();
    // okLabel, when given, says on the ok button what it does.
    void doModalDialog(const std::wstring& caption, const std::wstring& message, int returnState,
                       const std::wstring& okLabel = std::wstring());
    // The tutorial's skip button asks here whether to switch the tutorial
    // off.
    void doConfirmTutorialCancel();
    // The profiles screen, with no flow that opened it.
    void doProfiles();
    // The profile name input; the caller has set the new-profile or the
    // rename state, which the window reads as it is built.
    void doModalInput();
    // The profiles screen asks here before the current profile is deleted.
    void doConfirmProfileDeletion();

    // Owned; unnamed places of the spell buttons, in listing order.
    std::vector<TDFrameEntry*> spellSlots;
    // Owned.
    TDAnimatedFrame* castAnimation = nullptr;
    // Set by the tutorial: the shop ignores its tabs and scroll bar.
    int shopBlocked = 0;
    // Set by the tutorial: the level at which the bar's buttons and the
    // spells are blocked; 0 blocks nothing.
    int uiBlocked = 0;
    // Owned, bottom first; the last is the top.
    std::vector<HUDWindow*> windows;
    // Owned; they join windows at the end of the next update.
    std::vector<HUDWindow*> pendingWindows;
    // Owned, in slot order.
    std::vector<HUDButton*> spellButtons;

private:
    void readLayout(const wchar_t* layout);
    // Where renderModalWindows starts: the last modal window, or the
    // stack's size when none is modal or a modal frame covers the board.
    size_t topModalIndex() const;
};
