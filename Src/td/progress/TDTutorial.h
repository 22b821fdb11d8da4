#pragma once
// The tutorial: steps read from kStepFile that the game drives by posting
// plain event names from wherever something happens. A step waits for its
// activate message, then runs its commands and puts its view up (pictures
// and texts of one folder of kViewLayout, with a skip button, on the main
// board's root layer); on its complete message it runs its second batch and
// takes the view down. Step states (0 idle, 1 active, 2 done) live in the
// profile, so every profile goes through the tutorial once.
//
// A process-wide singleton, created by its first user. Main thread only.
#include "td/screens/HUDButton.h"

#include "base/Singletone.h"

#include <map>
#include <string>
#include <vector>

namespace file {
class ImageContainer;
}
namespace layer {
class Layer;
}
namespace tinyxml2 {
class XMLElement;
}

class TDCmdBatch;
class TDProfile;

class TDTutorialStep
{
public:
    static constexpr int kIdle = 0;
    static constexpr int kActive = 1;
    static constexpr int kDone = 2;
    // A condition shop of this value ties the step to one level.
    static constexpr int kOneLevel = -1;

    TDTutorialStep() = default;
    ~TDTutorialStep();
    TDTutorialStep(const TDTutorialStep&) = delete;
    TDTutorialStep& operator=(const TDTutorialStep&) = delete;

    // Reads the step element; its state comes from the profile, which makes
    // a record for it when it has none.
    void parseXML(const tinyxml2::XMLElement* element);
    // Activates or completes the step when the message is its own and the
    // condition holds; true when it did.
    bool proceedMessage(const std::wstring& message);
    void activate();
    void complete();
    // state := the profile's state of id.
    void updateState();
    // Not tied to a level, or on the level the condition names.
    bool conditionHolds() const;

    int id = 0;
    int state = kIdle;
    std::wstring activateMessage;
    std::wstring completeMessage;
    int level = 0;
    int episode = 0;
    int shop = 0;
    // Owned; null when the file gives none.
    TDCmdBatch* cmds = nullptr;
    TDCmdBatch* onComplete = nullptr;
    // The folder of the view's layout holding the step's pictures and text
    // places.
    std::wstring showFolder;
    // Displayed text by text place (full name in the layout).
    std::map<std::wstring, std::wstring> texts;
};

// The skip button: a press over it hides the tutorial's input and asks
// for the confirmation.
class TutorialButton : public HUDLayerButton
{
public:
    using HUDLayerButton::HUDLayerButton;
    void mouseDown(int x, int y) override;
};

class TDTutorial : public base::Singletone<TDTutorial>
{
public:
    static const wchar_t* const kStepFile;
    static const wchar_t* const kViewLayout;
    static const wchar_t* const kSkipLayout;
    static const wchar_t* const kSkipOver;
    static const wchar_t* const kSkipNormal;
    static const wchar_t* const kSkipLabel;
    static const wchar_t* const kDropChanceParam;
    // The two chains that start over at every level restart until their
    // last step is done: 0 to 1 and 3 to 4.
    static constexpr int kFirstChainStart = 0;
    static constexpr int kFirstChainEnd = 1;
    static constexpr int kSecondChainStart = 3;
    static constexpr int kSecondChainEnd = 4;

    // Opens the view's layout, reads the steps (a file that does not parse
    // gives none), resets the chains and builds the skip button.
    TDTutorial();
    ~TDTutorial() override;
    // The resource manager: the view's pictures and fonts are its counted
    // resources, released before it goes.
    std::vector<base::SingletoneBase*> GetDependedList() override;

    // Every step in file order, while enabled.
    void postMessage(const std::wstring& message);
    void resetChains();
    void setupView(const TDTutorialStep* step);
    void clearView();
    // Around the pause menu: the view goes invisible and comes back as it
    // was.
    void hide();
    void show();
    // Told by the main board every frame: while a window that ends or
    // covers the level is up (the result, the pause menu, a question), the
    // view is invisible and the skip button takes nothing; then it comes
    // back as it was.
    void setCovered(bool value);
    // To the skip button while a view is up and the tutorial is on.
    void mouseMove(int x, int y);
    void mouseDown(int x, int y);
    void update(float dt);
    // Off for the bound profile, for good; the tutorial's blocks go.
    void disableTutorial();
    // Another profile is bound: its switch and step states.
    void onProfileChange();

    std::vector<TDTutorialStep*> steps;
    bool wasShown = false;
    bool enabled = false;
    bool shown = false;
    bool covered = false;
    // Owned.
    file::ImageContainer* container = nullptr;
    // The view's layers, owned while the view is up.
    std::vector<layer::Layer*> imageLayers;
    std::vector<layer::Layer*> textLayers;
    // Owned; children of the board's root layer while the view is up.
    layer::Layer* imageGroup = nullptr;
    layer::Layer* textGroup = nullptr;
    TutorialButton* skipButton = nullptr;

private:
    // The map's profile; null before the board holds a map.
    static TDProfile* profile();
    void buildSkipButton();
    // The three view nodes visible or not.
    void setViewVisible(bool visible);
    // What setViewVisible last asked for; drawn only when not covered.
    bool viewVisible = true;
};
