/*
 * A horizontal carousel of plates from which the player picks an episode. HUDScrollSelector holds
 * the selected index, an offset from rest and a motion state; a drag changes the offset, a release
 * turns it into at most one step, and update settles the offset back to 0. HUDEpisodeSelectIOS
 * adds the plates in episode order, hands over presses that miss the buttons, and through three
 * delegates changes the title and fades "play" while the plates move. buttonClick returns the
 * chosen episode, or -1. Plate index and episode index must stay equal.
 */
#include "td/screens/HUDEpisodeSelect.h"

#include "td/CurrentGame.h"
#include "td/MainBoard.h"
#include "td/data/LocalStrings.h"
#include "td/data/TDDrawHelpers.h"
#include "td/data/TDFrameEntry.h"
#include "td/data/TextFill.h"
#include "td/data/TextPlaces.h"
#include "td/map/TDMap.h"
#include "td/progress/TDProfile.h"

#include "base/Delegate.h"
#include "base/Log.h"
#include "file/ImageContainer.h"
#include "math/Transform2D.h"
#include "render/DrawImageParam.h"
#include "render/DrawTextParam.h"
#include "render/Font.h"
#include "render/Graphics.h"

#include <algorithm>
#include <cmath>

const wchar_t* const HUDEpisodeSelectIOS::kLayout = L"td/episode_select";

namespace {

const wchar_t* const kPlatePrefix = L"plates/chapter_0";
const wchar_t* const kLockFrame = L"plates/lock";
const wchar_t* const kNewFrame = L"plates/new";
const wchar_t* const kTitleText = L"levelName";
const wchar_t* const kStarsText = L"stars";
const wchar_t* const kPlayButton = L"play";
const wchar_t* const kLeftArrow = L"arrow_left";
const wchar_t* const kRightArrow = L"arrow_right";
const wchar_t* const kNewKey = L"episodeSelectNew";

// Drawing of the plates: the texts' widths and scale, the badge's place
// relative to the plate, and the strip of the screen the carousel shows.
constexpr float kPlateTextWidth = 320.0f;
constexpr float kPlateTextScale = 0.8f;
constexpr float kBadgeShare = 0.4f;
constexpr float kBadgeRise = 180.0f;
constexpr float kBadgeTextWidth = 270.0f;
const math::Rect<float> kCarouselClip(40.0f, 0.0f, 940.0f, 768.0f);
// The "play" button fades at four units a second: a quarter of a second.
constexpr float kFadeSpeed = 4.0f;
constexpr int kNormalRecord = 1;

render::Font* PlateFont()
{
    const GameWindow* board = td::CurrentBoard();
    return board != nullptr ? board->mFont80.Get() : nullptr;
}

std::wstring Text(const std::wstring& key)
{
    return LocalStrings::Instance()->getString(key);
}

math::Transform2D ScaledAt(float x, float y, float s)
{
    math::Transform2D place;
    place.Scale(s, s);
    place.Translate(x, y);
    return place;
}

void DrawCentred(render::Graphics* g, const TDFrameEntry* frame, float x, float y, float s)
{
    if (frame == nullptr || frame->image == nullptr)
        return;
    auto draw = g->DrawImage(frame->image);
    draw->mAlignX = render::DrawImageParam::ALIGN_CENTER;
    draw->mAlignY = render::DrawImageParam::ALIGN_CENTER;
    draw.Transform(ScaledAt(x, y, s));
}

// Uses the font already set on the graphics, so callers set mFont first; without one nothing is
// drawn.
void WriteCentred(render::Graphics* g, const std::wstring& text, float width, float x, float y, float s)
{
    if (g->mFont == nullptr)
        return;
    auto draw = g->WriteParagraphs(text, width, 0.0f, render::JUSTIFY_CENTER, true);
    draw->mAlignX = render::DrawTextParam::ALIGN_CENTER;
    draw->mAlignY = render::DrawTextParam::ALIGN_CENTER;
    draw.Transform(ScaledAt(x, y, s));
}

} // namespace

// --- carousel

HUDScrollSelector::~HUDScrollSelector()
{
    // The frame alone belongs to the plate; lock and badge point to entries shared between plates
    // and deleted by the screen.
    for (TEpisodePlateData& plate : plates)
        delete plate.frame;
}

void HUDScrollSelector::changed()
{
    onChanged.Call(selectedIndex);
}

void HUDScrollSelector::forceShift(int k)
{
    if (motion != kResting)
        return;
    onDragStart.Call();
    // The index moves at once and the offset hides the jump: with spacing 400 and k = 1, offset
    // -400 leaves the new plate 400 right of the centre, where it already was, and update brings
    // it in. k is not checked against the plates; the screen hides the arrow that would lead past
    // an end.
    selectedIndex += k;
    offset = -spacing * float(k);
    motion = k > 0 ? kSettlingUp : kSettlingDown;
    changed();
}

void HUDScrollSelector::mouseDown(int x, int y)
{
    if (y < kDragTop || y > kDragBottom)
        return;
    motion = kDragging;
    dragTime = 0.0f;
    lastX = float(x);
    onDragStart.Call();
}

void HUDScrollSelector::mouseMove(int x, int)
{
    if (motion != kDragging)
        return;
    const int n = int(plates.size());
    // Dragging left makes x fall and the offset grow, which is the direction of the next plate.
    offset += lastX - float(x);
    lastX = float(x);
    // With no plates n - 1 would be negative and std::clamp would get its bounds in the wrong
    // order, which is undefined.
    const float reach = float(std::max(n - 1, 0)) * spacing;
    offset = std::clamp(offset, -reach, reach);
    // Never past the first or the last plate.
    if ((offset < 0.0f && selectedIndex == 0) || (offset > 0.0f && selectedIndex == n - 1))
        offset = 0.0f;
}

bool HUDScrollSelector::step(float b)
{
    const int last = int(plates.size()) - 1;
    if (b > 0.0f) {
        selectedIndex += 1;
        if (selectedIndex > last) {
            selectedIndex = std::max(last, 0);
            return false;
        }
        changed();
        // The offset is restated against the new index so that nothing jumps: with spacing 400 and
        // b 150 it becomes -250, and the old plate stays 150 left of the centre. The change
        // listener runs before this, with the old offset in place.
        offset = b - spacing;
        motion = kSettlingUp;
        return true;
    }
    selectedIndex -= 1;
    if (selectedIndex < 0) {
        selectedIndex = 0;
        return false;
    }
    changed();
    offset = b + spacing;
    motion = kSettlingDown;
    return true;
}

void HUDScrollSelector::mouseUp(int, int)
{
    const float b = offset;
    // By default the plate returns to where it was: a positive offset has to fall, a negative one
    // to rise. A successful step below overrides both.
    if (b > 0.0f) {
        motion = kSettlingDown;
    } else if (b < 0.0f) {
        motion = kSettlingUp;
    } else {
        // Nothing is left to settle, so the end is reported here rather than by update. A tap at
        // rest also comes this way, giving an end without a start.
        motion = kResting;
        onDragEnd.Call();
    }
    const float threshold = kStepShare * spacing;
    // One plate at most, however far the drag went; a short quick drag is a
    // flick of one plate.
    if (b > threshold || b < -threshold || (dragTime < kFlickTime && b != 0.0f))
        step(b);
}

void HUDScrollSelector::update(float dt)
{
    dragTime += dt;
    if (motion == kSettlingDown) {
        offset -= kSettleSpeed * dt;
        // Overshoot is cut to exactly 0, and leaving the settling state in the same step makes the
        // end reported once.
        if (offset < 0.0f) {
            offset = 0.0f;
            motion = kResting;
            onDragEnd.Call();
        }
    } else if (motion == kSettlingUp) {
        offset += kSettleSpeed * dt;
        if (offset > 0.0f) {
            offset = 0.0f;
            motion = kResting;
            onDragEnd.Call();
        }
    }
}

float HUDScrollSelector::plateX(int i) const
{
    // With spacing 400, selected plate 2 and offset 100, plate 2 stands 100 left of the centre and
    // plate 3 stands 300 right of it.
    return kCentreX - offset + float(i - selectedIndex) * spacing;
}

float HUDScrollSelector::plateScale(float x) const
{
    // Linear from full size in the centre to 1 - shrink at kShrinkDistance, then constant: a
    // shrink of 0.2 gives 0.9 halfway.
    const float d = std::fabs(kCentreX - x);
    return d < kShrinkDistance ? 1.0f - shrink * d / kShrinkDistance : 1.0f - shrink;
}

void HUDScrollSelector::render(render::Graphics* graphics, render::Font* font, const std::wstring& newText)
{
    if (graphics == nullptr)
        return;
    for (size_t i = 0; i < plates.size(); ++i) {
        const TEpisodePlateData& plate = plates[i];
        const float x = plateX(int(i));
        const float s = plateScale(x);
        DrawCentred(graphics, plate.frame, x, kCentreY, s);
        DrawCentred(graphics, plate.lock, x, kCentreY, s);
        if (!plate.text.empty()) {
            graphics->SetColor(render::Color::White);
            graphics->mFont = font;
            // The text is laid out unscaled and drawn at 0.8 of the plate's scale, so the plate's
            // size is divided by 0.8 to compare in the text's units: a 400 wide plate offers 500.
            if (plate.frame != nullptr)
                td::RecordTextPlace(L"plates/text", font, plate.text, kPlateTextWidth,
                                    math::Rect<float>(0.0f, 0.0f, plate.frame->rect.width / kPlateTextScale,
                                                      plate.frame->rect.height / kPlateTextScale));
            WriteCentred(graphics, plate.text, kPlateTextWidth, x, kCentreY, kPlateTextScale * s);
        }
        if (plate.badge != nullptr) {
            graphics->SetColor(render::Color::White);
            // The badge's distance shrinks with the plate: it sits 180 above the centre at scale 1
            // and 90 at 0.5.
            const float bx = x + kBadgeShare * spacing * s;
            const float by = kCentreY - kBadgeRise * s;
            DrawCentred(graphics, plate.badge, bx, by, s);
            graphics->mFont = font;
            td::RecordTextPlace(kNewFrame, font, newText, kBadgeTextWidth,
                                math::Rect<float>(0.0f, 0.0f, plate.badge->rect.width, plate.badge->rect.height));
            WriteCentred(graphics, newText, kBadgeTextWidth, bx, by, s);
        }
    }
}

void HUDScrollSelector::updateView() {}

// --- screen

HUDEpisodeSelectIOS::HUDEpisodeSelectIOS()
{
    parseXML(kLayout);
    selector = new HUDScrollSelector;
    TDMap* map = td::CurrentMap();
    TDProfile* profile = map != nullptr ? map->profile : nullptr;
    if (profile != nullptr)
        selector->selectedIndex = profile->getLastEpisode();

    // Loaded before the plates, which keep pointers to these two shared entries.
    lockFrame = uniqueFrame(layoutContainer, kLockFrame);
    newFrame = uniqueFrame(layoutContainer, kNewFrame);
    const int count = map != nullptr ? map->getEpisodeCount() : 0;
    for (int n = 1; n <= count; ++n)
        addPlate(n);

    selector->onChanged.Reset(
        new base::MemberDelegate1<HUDEpisodeSelectIOS, int, void>(this, &HUDEpisodeSelectIOS::episodeChanged));
    selector->onDragStart.Reset(
        new base::MemberDelegate0<HUDEpisodeSelectIOS, void>(this, &HUDEpisodeSelectIOS::dragStarted));
    selector->onDragEnd.Reset(
        new base::MemberDelegate0<HUDEpisodeSelectIOS, void>(this, &HUDEpisodeSelectIOS::dragEnded));

    // No change event fires for the starting index, so the title is set by hand.
    episodeChanged(selector->selectedIndex);
    setText(kCaptionText, Text(L"episodes_caption"));
    if (map != nullptr && profile != nullptr)
        setText(kStarsText,
                std::to_wstring(profile->getOverallStars(-1)) + L"/" + std::to_wstring(3 * map->getTotalLevelsCount()));
    carouselPressed = false;
    playFade = kPlayShown;
}

HUDEpisodeSelectIOS::~HUDEpisodeSelectIOS()
{
    delete layoutContainer;
    layoutContainer = nullptr;
    delete selector;
    delete lockFrame;
    delete newFrame;
}

void HUDEpisodeSelectIOS::addPlate(int n)
{
    const int episode = n - 1;
    TDMap* map = td::CurrentMap();
    if (map == nullptr)
        return;
    const bool open = map->isEpisodeUnlocked(episode);
    const int stars = map->getEpisodeUnlockStarsCount(episode);
    const int levels = map->getEpisodeLevelsCount(episode);

    TEpisodePlateData plate;
    plate.frame = uniqueFrame(layoutContainer, kPlatePrefix + std::to_wstring(n));
    if (plate.frame == nullptr)
        LOG_LINE(L"episode select: the layout has no picture of episode %d; its plate shows none") % episode;
    // A level count of -1 marks an episode as coming soon; a locked one with 0 levels shows the
    // lock without text.
    if (levels == -1)
        plate.text = Text(L"comingSoon");
    else if (!open && levels > 0)
        plate.text = fillNumber(Text(L"unlockEpisodeText"), stars);
    plate.lock = open ? nullptr : lockFrame;
    TDProfile* profile = map->profile;
    // An open episode counts as new while the viewed count of either record is below its level
    // count, such as 7 of 10.
    if (open && profile != nullptr &&
        (profile->getLevelViewed(episode, kNormalRecord) < levels ||
         profile->getLevelViewed(episode, TDMap::kHardcoreMode) < map->getEpisodeHardcoreLevelsCount(episode)))
        plate.badge = newFrame;
    // Added even without a picture, so that a plate's index stays its episode's index, which
    // buttonClick returns.
    selector->plates.push_back(plate);
}

void HUDEpisodeSelectIOS::episodeChanged(int index)
{
    const TDMap* map = td::CurrentMap();
    const bool hardcore = map != nullptr && map->gameMode == TDMap::kHardcoreMode;
    setText(kTitleText, Text((hardcore ? L"episodeHardcore" : L"episode") + std::to_wstring(index)));
}

void HUDEpisodeSelectIOS::dragStarted()
{
    if (playFade != kPlayHidden)
        playFade = kPlayFadingOut;
}

void HUDEpisodeSelectIOS::dragEnded()
{
    playFade = kPlayFadingIn;
}

void HUDEpisodeSelectIOS::mouseDown(int x, int y)
{
    carouselPressed = HUDWindow::buttonClickStr(x, y).empty();
}

void HUDEpisodeSelectIOS::mouseMove(int x, int y)
{
    HUDWindow::mouseMove(x, y);
    if (!carouselPressed)
        return;
    // A press becomes a drag with its first move, and only at rest.
    if (selector->motion == HUDScrollSelector::kDragging)
        selector->mouseMove(x, y);
    else if (selector->motion == HUDScrollSelector::kResting)
        selector->mouseDown(x, y);
}

void HUDEpisodeSelectIOS::mouseUp(int x, int y)
{
    if (carouselPressed)
        selector->mouseUp(x, y);
    carouselPressed = false;
}

int HUDEpisodeSelectIOS::buttonClick(int x, int y)
{
    const int i = selector->selected();
    const std::wstring name = buttonClickStr(x, y);
    const bool onMiddle = x >= kPickLeft && x <= kPickRight && y >= kPickTop && y <= kPickBottom;
    // The middle area counts at rest, so clicking plates in motion opens nothing; "play" has no
    // such test and takes the index already selected. A locked episode gives -1.
    if (name == kPlayButton || (onMiddle && selector->motion == HUDScrollSelector::kResting)) {
        const TDMap* map = td::CurrentMap();
        return map != nullptr && map->isEpisodeUnlocked(i) ? i : -1;
    }
    if (name == kLeftArrow)
        selector->forceShift(-1);
    else if (name == kRightArrow)
        selector->forceShift(+1);
    return -1;
}

void HUDEpisodeSelectIOS::update(float dt)
{
    HUDWindow::update(dt);
    selector->update(dt);
    const int n = int(selector->plates.size());
    if (TDButtonFrame* left = getButton(kLeftArrow))
        left->visible = selector->selectedIndex > 0;
    if (TDButtonFrame* right = getButton(kRightArrow))
        right->visible = selector->selectedIndex < n - 1;

    TDButtonFrame* play = getButton(kPlayButton);
    if (play == nullptr)
        return;
    // Hidden, the button keeps the colour it faded out with.
    const bool hidden = playFade == kPlayHidden;
    float alpha = play->color.a;
    switch (playFade) {
    case kPlayShown: alpha = 1.0f; break;
    case kPlayFadingOut:
        // Starts from the current alpha, so a reversed fade does not jump. A frame of 0.05 seconds
        // changes it by 0.2.
        alpha -= kFadeSpeed * dt;
        if (alpha < 0.0f) {
            alpha = 0.0f;
            playFade = kPlayHidden;
        }
        break;
    case kPlayFadingIn:
        alpha += kFadeSpeed * dt;
        if (alpha > 1.0f) {
            alpha = 1.0f;
            playFade = kPlayShown;
        }
        break;
    default: break;
    }
    // hidden was read before the switch, so the frame that reaches 0 still stores that 0, and the
    // exact comparison below then holds.
    if (!hidden)
        play->color = render::Color(1.0f, 1.0f, 1.0f, alpha);
    play->visible = play->color.a != 0.0f;
}

void HUDEpisodeSelectIOS::render(render::Graphics* graphics)
{
    if (graphics == nullptr)
        return;
    renderCommon(graphics);
    // Clips the plates alone; without clearing it the buttons and texts drawn next would be cut to
    // the strip as well.
    graphics->SetScissorRect(kCarouselClip);
    selector->render(graphics, PlateFont(), Text(kNewKey));
    graphics->ClearScissorRect();
    renderButtons(graphics);
    renderTexts(graphics);
}
