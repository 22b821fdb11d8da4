/*
 * Turns posted event names into tutorial steps that begin and end, and shows each step's pictures
 * and texts on the board's root layer. A message is offered to the steps in file order; a step
 * that takes it writes its new state to the current map's profile, runs a command batch and has
 * the singleton raise or clear the single view that all steps share. Steps read their state back
 * from the profile before deciding, so the profile is the authority and the step holds a copy. The
 * skip button gets input and updates only while the view is shown, enabled and uncovered.
 */
#include "td/progress/TDTutorial.h"

#include "GameWindow.h"
#include "td/CurrentGame.h"
#include "td/MainBoard.h"
#include "td/data/GetFileAsString.h"
#include "td/data/LocalStrings.h"
#include "td/data/TDDrawHelpers.h"
#include "td/data/TDFrameEntry.h"
#include "td/data/TextPlaces.h"
#include "td/map/TDMap.h"
#include "td/progress/TDCmdBatch.h"
#include "td/progress/TDProfile.h"
#include "td/screens/HUD.h"

#include "GameApplication.h"
#include "Resource/ResourceManager.h"
#include "base/ImageInfo.h"
#include "base/Log.h"
#include "base/Owned.h"
#include "base/StringConvert.h"
#include "file/FileManager.h"
#include "file/ImageContainer.h"
#include "layer/ImageLayer.h"
#include "layer/RectHitLayer.h"
#include "layer/TextLayer.h"

#include <tinyxml2.h>

#include <memory>

const wchar_t* const TDTutorial::kStepFile = L"td/tutorial.xml";
const wchar_t* const TDTutorial::kViewLayout = L"td/data/tutorial";
const wchar_t* const TDTutorial::kSkipLayout = L"td/data/tutorial/skip";
const wchar_t* const TDTutorial::kSkipOver = L"button/b4_over";
const wchar_t* const TDTutorial::kSkipNormal = L"button/b4_normal";
const wchar_t* const TDTutorial::kSkipLabel = L"tutorial_skip_label";
const wchar_t* const TDTutorial::kDropChanceParam = L"dropChanceOverride";

namespace {

layer::Layer* BoardRoot()
{
    GameWindow* board = td::CurrentBoard();
    return board != nullptr ? board->GetRectLayer() : nullptr;
}

std::wstring Utf8Attribute(const tinyxml2::XMLElement* element, const char* name)
{
    const char* value = element != nullptr ? element->Attribute(name) : nullptr;
    return value != nullptr ? base::StringToWString(value, base::SE_UTF8) : std::wstring();
}

// Unhooks the layer without deleting it, so the groups and the skip button can be attached again
// for the next step.
void Detach(layer::Layer* layer)
{
    if (layer != nullptr && layer->GetParent() != nullptr)
        layer->GetParent()->RemoveLayer(layer);
}

} // namespace

// --- steps

TDTutorialStep::~TDTutorialStep()
{
    delete cmds;
    delete onComplete;
}

void TDTutorialStep::parseXML(const tinyxml2::XMLElement* element)
{
    if (element == nullptr)
        return;
    // The id has to be known before updateState, which looks the state up by it.
    id = element->IntAttribute("id", 0);
    updateState();
    // Without a condition element shop stays 0, which is not kOneLevel, so the step may run on any
    // level.
    if (const tinyxml2::XMLElement* condition = element->FirstChildElement("condition")) {
        shop = condition->IntAttribute("shop", 0);
        level = condition->IntAttribute("level", 0);
        episode = condition->IntAttribute("episode", 0);
    }
    activateMessage = Utf8Attribute(element, "activate");
    completeMessage = Utf8Attribute(element, "complete");
    if (const tinyxml2::XMLElement* view = element->FirstChildElement("show")) {
        showFolder = Utf8Attribute(view, "folder");
        // The place is the key that setupView looks up with the name the layout lists, so it must
        // match that full name exactly. The string is resolved here, once, not each time the view
        // goes up.
        for (const tinyxml2::XMLElement* text = view->FirstChildElement("text"); text != nullptr;
             text = text->NextSiblingElement("text"))
            texts[Utf8Attribute(text, "place")] = LocalStrings::Instance()->getString(Utf8Attribute(text, "string"));
    }
    if (const tinyxml2::XMLElement* batch = element->FirstChildElement("cmds")) {
        cmds = new TDCmdBatch;
        cmds->parseXML(batch);
    }
    if (const tinyxml2::XMLElement* batch = element->FirstChildElement("onComplete")) {
        onComplete = new TDCmdBatch;
        onComplete->parseXML(batch);
    }
}

bool TDTutorialStep::conditionHolds() const
{
    // Level and episode count only when shop is -1. With shop -1, episode 0 and level 2 the step
    // holds on that one level and nowhere while no map is bound.
    if (shop != kOneLevel)
        return true;
    const TDMap* map = td::CurrentMap();
    return map != nullptr && map->episodeIndex == episode && map->levelIndex == level;
}

bool TDTutorialStep::proceedMessage(const std::wstring& message)
{
    // States written elsewhere (the completeStep command, a chain reset)
    // are seen here.
    updateState();
    TDTutorial* tutorial = TDTutorial::Instance();
    // Completion is tested before activation and each branch returns, so one post moves a step by
    // one state at most. If both messages are the same name, the first post activates the step and
    // the second completes it.
    if (state == kActive && message == completeMessage && conditionHolds()) {
        complete();
        // This clears whatever view is up, after the onComplete batch has run.
        tutorial->clearView();
        return true;
    }
    // The empty check keeps an empty post from starting a step that has no activate message; such
    // a step becomes active only when its state is written elsewhere.
    if (state == kIdle && !activateMessage.empty() && message == activateMessage && conditionHolds()) {
        activate();
        tutorial->setupView(this);
        return true;
    }
    return false;
}

void TDTutorialStep::activate()
{
    // The state is stored before the batch runs, so commands that look at the profile find the
    // step already active. Without a profile the change lives in this object only.
    state = kActive;
    if (const TDMap* map = td::CurrentMap())
        if (map->profile != nullptr)
            map->profile->setTutorialState(id, state);
    if (cmds != nullptr)
        cmds->execute();
}

void TDTutorialStep::complete()
{
    // Done is recorded before the batch, for the same reason as in activate.
    state = kDone;
    if (const TDMap* map = td::CurrentMap())
        if (map->profile != nullptr)
            map->profile->setTutorialState(id, state);
    if (onComplete != nullptr)
        onComplete->execute();
}

void TDTutorialStep::updateState()
{
    // With no map or no profile the last known state is kept, not reset to idle.
    const TDMap* map = td::CurrentMap();
    if (map != nullptr && map->profile != nullptr)
        state = map->profile->getTutorialState(id);
}

// --- skip button

void TutorialButton::mouseDown(int x, int y)
{
    if (!isOver(x, y))
        return;
    // Clearing the flag makes TDTutorial stop passing input to this button, so a second press
    // cannot ask again while the question is open. The layers themselves stay attached.
    TDTutorial::Instance()->shown = false;
    TDMap* map = td::CurrentMap();
    if (map != nullptr && map->hud != nullptr)
        map->hud->doConfirmTutorialCancel();
}

// --- the tutorial

TDProfile* TDTutorial::profile()
{
    const TDMap* map = td::CurrentMap();
    return map != nullptr ? map->profile : nullptr;
}

TDTutorial::TDTutorial()
{
    container = file::FileManager::Instance()->CreateImageContainer(kViewLayout);
    if (container == nullptr)
        LOG_LINE(L"Tutorial: the layout \"%s\" cannot be opened; its steps show no pictures") % kViewLayout;
    // With no map bound yet the tutorial starts switched off; onProfileChange reads the switch
    // again.
    TDProfile* bound = profile();
    enabled = bound != nullptr && bound->isTutorialEnabled();

    tinyxml2::XMLDocument document;
    const std::string text = GetFileAsString(kStepFile);
    const tinyxml2::XMLElement* root = nullptr;
    if (!text.empty() && document.Parse(text.c_str(), text.size()) == tinyxml2::XML_SUCCESS)
        root = document.FirstChildElement("tutorial");
    if (root == nullptr)
        LOG_LINE(L"Tutorial: \"%s\" is missing or has no tutorial root; the tutorial has no steps") % kStepFile;
    // A null root makes the loop run zero times, so a missing or broken file still leaves a usable
    // object with no steps.
    for (const tinyxml2::XMLElement* e = root != nullptr ? root->FirstChildElement("step") : nullptr; e != nullptr;
         e = e->NextSiblingElement("step")) {
        TDTutorialStep* step = new TDTutorialStep;
        step->parseXML(e);
        steps.push_back(step);
    }

    // The groups are made once and live as long as the tutorial; setupView fills and attaches
    // them, clearView empties and detaches them.
    imageGroup = new layer::Layer;
    textGroup = new layer::Layer;
    resetChains();
    buildSkipButton();
}

TDTutorial::~TDTutorial()
{
    // Must come first: it takes the groups and the button off the board's root layer, which would
    // otherwise keep pointers to deleted children.
    clearView();
    delete container;
    delete imageGroup;
    delete textGroup;
    delete skipButton;
    base::DeleteAll(steps);
}

std::vector<base::SingletoneBase*> TDTutorial::GetDependedList()
{
    if (resource::ResourceManager::sm_pInstance == nullptr)
        return {};
    return {resource::ResourceManager::sm_pInstance};
}

void TDTutorial::buildSkipButton()
{
    std::unique_ptr<file::ImageContainer> skip(file::FileManager::Instance()->CreateImageContainer(kSkipLayout));
    // The entries and the layout are freed when this function ends, so whatever the button goes on
    // using must be released from them below.
    std::unique_ptr<TDFrameEntry> over(uniqueFrame(skip.get(), kSkipOver));
    std::unique_ptr<TDFrameEntry> normal(uniqueFrame(skip.get(), kSkipNormal));
    if (over == nullptr || normal == nullptr)
        LOG_LINE(L"Tutorial: the skip button's pictures are missing in \"%s\"") % kSkipLayout;
    skipButton = new TutorialButton(over.get(), normal.get(), LocalStrings::Instance()->getString(kSkipLabel));
    // The button keeps the pictures; the entries go.
    for (TDFrameEntry* entry : {over.get(), normal.get()})
        if (entry != nullptr)
            entry->ownsImage = false;
    if (skipButton->firstLayer != nullptr)
        skipButton->firstLayer->SetImage(skipButton->firstImage, true);
    if (skipButton->secondLayer != nullptr)
        skipButton->secondLayer->SetImage(skipButton->secondImage, true);
    // The position is the centre of the over picture's rectangle: x 100 with width 40 gives 120.
    if (over != nullptr)
        skipButton->SetPosition(over->rect.x + over->rect.width / 2.0f, over->rect.y + over->rect.height / 2.0f);
}

void TDTutorial::postMessage(const std::wstring& message)
{
    if (!enabled)
        return;
    // The result is ignored so that one message can complete a step and activate another. The
    // completing step must then stand earlier in the file, or its clearView would take down the
    // view the other has just put up.
    for (TDTutorialStep* step : steps)
        step->proceedMessage(message);
}

void TDTutorial::resetChains()
{
    TDMap* map = td::CurrentMap();
    if (TDProfile* bound = profile()) {
        // Looks at the chain's last step only. With step 0 done and step 1 active both return to
        // idle and the chain replays from its start; once step 1 is done neither is touched. The
        // step objects notice at their next message.
        if (bound->getTutorialState(kFirstChainEnd) != TDTutorialStep::kDone) {
            bound->setTutorialState(kFirstChainStart, TDTutorialStep::kIdle);
            bound->setTutorialState(kFirstChainEnd, TDTutorialStep::kIdle);
        }
        if (bound->getTutorialState(kSecondChainEnd) != TDTutorialStep::kDone) {
            bound->setTutorialState(kSecondChainEnd, TDTutorialStep::kIdle);
            bound->setTutorialState(kSecondChainStart, TDTutorialStep::kIdle);
        }
    }
    // Runs whether or not a chain was reset, so blocks, highlight and drop chance left by an
    // unfinished step do not carry over.
    if (map != nullptr) {
        map->dropChanceOverride = 0.0f;
        map->highlightedSpot = -1;
        if (map->hud != nullptr) {
            map->hud->shopBlocked = 0;
            map->hud->uiBlocked = 0;
        }
    }
}

void TDTutorial::setupView(const TDTutorialStep* step)
{
    // The groups are reused, so the former step's layers must go before new ones are added.
    clearView();
    if (TDMap* map = td::CurrentMap()) {
        map->viewScale = 1.0f;
        map->viewOffset = point2f(0.0f, 0.0f);
    }
    if (layer::Layer* root = BoardRoot()) {
        root->AddLayer(imageGroup);
        root->AddLayer(textGroup);
        root->AddLayer(skipButton);
    }
    // While covered the nodes stay invisible even so; setCovered(false) reveals them later.
    setViewVisible(true);
    shown = true;
    // Without a step or a layout the view is just the skip button, and it still counts as shown.
    if (step == nullptr || container == nullptr)
        return;

    framework::GameApplication* app = framework::GameApplication::mInstance;
    const GameWindow* board = td::CurrentBoard();
    std::vector<std::wstring> names;
    container->GetImageList(step->showFolder, true, names, false);
    for (const std::wstring& name : names) {
        const base::ImageInfo* info = container->GetImageInfo(name);
        if (info == nullptr)
            continue;
        const math::Rect<float>& r = info->mPixelRect;
        // A text place is a record without a picture: no atlas part, no
        // pixels of a PSD layer and no file of its own.
        const bool picture =
            info->mIsImage && (info->mInAtlas || info->mRawPixels || container->IsImageFileExist(name));
        render::Image* image = app != nullptr && picture ? app->GetImage(name, container) : nullptr;
        // A null image means a text place or a picture that could not be loaded; both continue
        // below as a text layer.
        if (image != nullptr) {
            layer::ImageLayer* picture = new layer::ImageLayer;
            picture->SetImage(image, true);
            picture->SetPosition(r.x, r.y);
            imageGroup->AddLayer(picture);
            imageLayers.push_back(picture);
            continue;
        }
        const auto found = step->texts.find(name);
        // A place the step gives no text for gets an empty layer.
        layer::TextLayer* text =
            new layer::TextLayer(board != nullptr ? board->mFont32_1 : resource::ResPtr<render::Font>(),
                                 found != step->texts.end() ? found->second : std::wstring());
        text->mDrawInfo.mMaxWidth = r.width;
        text->mDrawInfo.mFirstLineIndent = 0.0f;
        text->mDrawInfo.mJustification = render::JUSTIFY_CENTER;
        text->mHAlign = layer::ImageLayer::ALIGN_CENTER;
        text->mVAlign = layer::ImageLayer::ALIGN_CENTER;
        text->mContentBBoxValid = false;
        // The text is aligned to its centre, so it is placed at the middle of the rectangle: x 100
        // with width 200 gives 200.
        text->SetPosition(r.x + r.width / 2.0f, r.y + r.height / 2.0f);
        td::RecordTextPlace(std::wstring(kViewLayout) + L"/" + name, text->mFont.Get(), text->mText, text->mDrawInfo,
                            r);
        textGroup->AddLayer(text);
        textLayers.push_back(text);
    }
}

void TDTutorial::clearView()
{
    // Each layer leaves its group before it is deleted, so the surviving group never points at
    // freed memory. With no view up, calling this changes nothing but the flag.
    for (layer::Layer* layer : imageLayers) {
        Detach(layer);
        delete layer;
    }
    imageLayers.clear();
    for (layer::Layer* layer : textLayers) {
        Detach(layer);
        delete layer;
    }
    textLayers.clear();
    Detach(imageGroup);
    Detach(textGroup);
    Detach(skipButton);
    shown = false;
}

void TDTutorial::setViewVisible(bool visible)
{
    // The wish is stored apart from the cover. If the view is hidden while covered, uncovering it
    // applies the stored false and it stays hidden.
    viewVisible = visible;
    for (layer::Layer* node : {imageGroup, textGroup, static_cast<layer::Layer*>(skipButton)})
        if (node != nullptr)
            node->mVisible = visible && !covered;
}

void TDTutorial::setCovered(bool value)
{
    // Called every frame, so an unchanged value returns at once.
    if (covered == value)
        return;
    covered = value;
    setViewVisible(viewVisible);
}

void TDTutorial::hide()
{
    // Calls to hide and show must alternate: a second hide would save the false that the first one
    // set, and show would then not bring the button's input back.
    wasShown = shown;
    shown = false;
    setViewVisible(false);
}

void TDTutorial::show()
{
    shown = wasShown;
    // With no view up this is harmless, as the groups are detached and nothing is drawn.
    setViewVisible(true);
}

void TDTutorial::mouseMove(int x, int y)
{
    if (shown && enabled && !covered && skipButton != nullptr)
        skipButton->mouseMove(x, y);
}

void TDTutorial::mouseDown(int x, int y)
{
    if (shown && enabled && !covered && skipButton != nullptr)
        skipButton->mouseDown(x, y);
}

void TDTutorial::update(float dt)
{
    if (shown && enabled && !covered && skipButton != nullptr)
        skipButton->update(dt);
}

void TDTutorial::disableTutorial()
{
    // Switched off first, so that no further message can start a step. Step states in the profile
    // are left alone; just the switch, the drop chance and the blocks change.
    enabled = false;
    clearView();
    TDMap* map = td::CurrentMap();
    TDProfile* bound = profile();
    if (map != nullptr)
        map->dropChanceOverride = 0.0f;
    // The override is kept in the profile as well as on the map, so both copies are zeroed.
    if (bound != nullptr)
        bound->setTutorialParam(kDropChanceParam, 0);
    if (map != nullptr) {
        if (map->hud != nullptr) {
            map->hud->shopBlocked = 0;
            map->hud->uiBlocked = 0;
        }
        map->highlightedSpot = -1;
    }
    if (bound != nullptr)
        bound->setTutorialEnabled(false);
}

void TDTutorial::onProfileChange()
{
    TDProfile* bound = profile();
    enabled = bound != nullptr && bound->isTutorialEnabled();
    // Each step drops the former profile's state here; without a profile it keeps the old one, but
    // enabled is then false and no message reaches it.
    for (TDTutorialStep* step : steps)
        step->updateState();
}
