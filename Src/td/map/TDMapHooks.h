#pragma once
// What the level map asks of its head-up display: the figures it shows, the
// speed and spell buttons, its stack of screens and the screens it opens.
// The map holds one; until the head-up display exists the map has none, and
// every call is left out.
#include <string>
#include <vector>

class TDButtonFrame;

class TDMapHooks
{
public:
    virtual ~TDMapHooks() = default;

    // The head-up display shows the score counter's figures again.
    virtual void doUpdateMoney() = 0;
    virtual void doUpdateGems() = 0;
    // The wave counter and the lives.
    virtual void doUpdateWaves() = 0;
    virtual void doUpdateHealth() = 0;

    // The bar's button of that name, or null; the map shows and hides it
    // and reads where it is.
    virtual TDButtonFrame* getButton(const std::wstring& name) = 0;

    // Deletes every spell button.
    virtual void clearSpells() = 0;
    // A button for the spell of that index, when it exists and is unlocked.
    virtual void addSpell(int spellIndex) = 0;
    // Clears every spell button's cooldown.
    virtual void reset() = 0;

    // Deletes every window of the stack of screens.
    virtual void clearWindows() = 0;
    // Opens the level select (it sets the map's screen state).
    virtual void doLevelSelect() = 0;
    // Opens the message of what the level unlocks (it stops the game).
    virtual void doUnlockMessage(const std::vector<int>& ids) = 0;
    // Queues the level result window for a defeat (1) or a victory (2),
    // with its texts and pictures for that outcome.
    virtual void doLevelResult(int outcome) = 0;
    // The tutorial hides its hint and the pause menu opens.
    virtual void doIngameMenu() = 0;
};
