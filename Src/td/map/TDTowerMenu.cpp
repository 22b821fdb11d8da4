/*
 * Runs the ring of buttons that opens around a build spot or a tower, to build, to buy the spot,
 * or to upgrade and sell. One setup call fills the buttons; after that update advances the opening
 * and closing, and render lays the ring out anew before it draws. The layout leaves its centre,
 * radius and angles in the menu, and mouseClick tests against these same values, so a click meets
 * what was last drawn. A click only returns the button's value; acting on it is left to the
 * caller.
 */
#include "td/map/TDTowerMenu.h"

#include "GameWindow.h"
#include "td/CurrentGame.h"
#include "td/MainBoard.h"
#include "td/data/AttributedString.h"
#include "td/data/SoundTags.h"
#include "td/data/TDAttributes.h"
#include "td/data/TDFrameEntry.h"
#include "td/data/TDResources.h"
#include "td/data/TextPlaces.h"
#include "td/data/UnitResource.h"
#include "td/map/TDMap.h"
#include "td/map/TDScoreCounter.h"
#include "td/map/TDSpots.h"
#include "td/map/TDUnlocks.h"
#include "td/progress/TDUpgrades.h"
#include "td/screens/HUD.h"
#include "td/units/TDDataLib.h"
#include "td/units/TDTower.h"
#include "td/units/TDUnitProto.h"

#include "base/StringConvert.h"
#include "math/Transform2D.h"
#include "render/DrawImageParam.h"
#include "render/Font.h"
#include "render/Graphics.h"

#include <algorithm>
#include <cmath>

namespace {

// The glyphs of price captions.
const wchar_t* const kInterfaceFolder = L"td/ui";
// Pictures that stand in for the characters $ and # in a caption.
const wchar_t* const kMoneyGlyph = L"ui/context_money";
const wchar_t* const kGemGlyph = L"ui/context_gem";

// The towers whose buttons keep one place in the full ring, whatever the
// ring's order: the four base towers.
struct FixedAngle
{
    int protoId;
    float angle;
};
// Angles are in degrees with x by sine and y by cosine, and y grows downwards: 0 is below the
// centre, 90 right, 180 above, 270 left.
const FixedAngle kFixedAngles[] = {{10000, 270.0f}, {20000, 180.0f}, {30000, 0.0f}, {40000, 90.0f}};

// The feature icons under a tower button: the prototype's addon code and
// the map's icon key.
struct FeatureIcon
{
    const char* addon;
    const char* key;
};
// Looked up by addon name; an addon that is not listed here gets no icon. The icons follow the
// order of the prototype's addons, not of this table.
const FeatureIcon kFeatureIcons[] = {
    {"dot", "dot"},   {"aim", "aimed"},        {"splash", "splash"},   {"fsplash", "firesplash"},
    {"stun", "stun"}, {"boost", "towerBoost"}, {"gold", "goldIncome"}, {"tele", "teleportEnemy"},
    {"air", "air"},   {"star1", "stars1"},     {"star2", "stars2"},
};

// Price colours: a price the money does not cover, and a spot the player
// cannot buy once the ring is open.
const render::Color kShortPrice(0.94f, 0.44f, 0.44f, 1.0f);
const render::Color kShortSpot(1.0f, 0.0f, 0.0f, 1.0f);
// The range preview's two circles: the range, and a pulse growing past it.
const render::Color kRangeCircle(0.71f, 0.63f, 0.31f, 1.0f);
constexpr float kPulseReach = 1.125f;
constexpr int kCircleSegments = 36;

// The fixed place of a base tower's button; -1 for any other.
float FixedAngleOf(int protoId)
{
    for (const FixedAngle& fixed : kFixedAngles)
        if (protoId == fixed.protoId)
            return fixed.angle;
    // Negative, since 0 is a real place in the table.
    return -1.0f;
}

float Radians(float degrees)
{
    return degrees * TDTowerMenu::kPi / 180.0f;
}

// The board's small font for captions; none without a board, and the
// caption is then drawn with the context's font.
resource::ResPtr<render::Font> CaptionFont()
{
    GameWindow* board = td::CurrentBoard();
    return board != nullptr ? board->mFont32_2 : resource::ResPtr<render::Font>();
}

// Null when the folder or the layer is missing.
render::Image* InterfaceImage(const wchar_t* name)
{
    const UnitResource* folder = TDResources::Instance()->getResource(kInterfaceFolder);
    const TDFrameEntry* entry = folder != nullptr ? folder->getLayer(name, "") : nullptr;
    return entry != nullptr ? entry->image : nullptr;
}

// Without a spot or its list this gives 0, which shrinks the previewed range to nothing.
float SpotRadiusMult(const TDFrameEntry* spot)
{
    if (spot == nullptr || spot->spot == nullptr || spot->spot->spotAttributes == nullptr)
        return 0.0f;
    return spot->spot->spotAttributes->getFloat("radius_mult");
}

// The frame must not be null; renderRadius checks the spot before a preview gets here.
math::Point2<float> FrameCentre(const TDFrameEntry* frame)
{
    return math::Point2<float>(frame->rect.x + frame->rect.width / 2.0f, frame->rect.y + frame->rect.height / 2.0f);
}

render::Image* FeatureImage(const TDMap* map, const char* key)
{
    if (map == nullptr)
        return nullptr;
    const auto found = map->featureIcons.find(key);
    return found != map->featureIcons.end() ? found->second : nullptr;
}

// A null image draws nothing, so callers pass the results of their lookups unchecked.
void DrawCentred(render::Graphics* graphics, render::Image* image, const math::Point2<float>& at, float scale)
{
    if (image == nullptr)
        return;
    math::Transform2D place;
    place.Scale(scale, scale);
    place.Translate(at.x, at.y);
    auto draw = graphics->DrawImage(image);
    draw->mAlignX = render::DrawImageParam::ALIGN_CENTER;
    draw->mAlignY = render::DrawImageParam::ALIGN_CENTER;
    draw.Transform(place);
}

// The caption centred on at; the text-fit check hears of its text runs
// against the box the ring's layout keeps clear for it, less its icons.
void DrawCaption(render::Graphics* graphics, AttributedString* caption, const std::wstring& text,
                 const math::Point2<float>& at, float halfWidth)
{
    if (caption == nullptr)
        return;
    caption->text = text;
    // Parsing must come before the box is measured, since the widths of the icons are read from
    // the chunks.
    caption->parse();
    if (td::TextPlacesRecorded()) {
        math::Rect<float> box(at.x - halfWidth, at.y - TDTowerMenu::kCaptionHalfHeight, 2.0f * halfWidth,
                              2.0f * TDTowerMenu::kCaptionHalfHeight);
        for (const AttributedChunk* chunk : caption->chunks)
            if (dynamic_cast<const AttributedImageChunk*>(chunk) != nullptr)
                box.width -= chunk->width;
        std::wstring runs;
        // Characters that a picture replaces are not text, so they are left out of what the check
        // measures.
        for (const wchar_t ch : text)
            if (caption->replacements.count(ch) == 0)
                runs += ch;
        td::RecordTextPlace(L"ring caption", caption->font.Get(), runs, 0.0f, box);
    }
    math::Transform2D place;
    place.Translate(at.x, at.y);
    caption->render(graphics, place);
}

} // namespace

// Each button has a caption of its own, in which "$120" shows as the money picture followed by
// 120.
TDContextButton::TDContextButton()
    : moneyGlyph(InterfaceImage(kMoneyGlyph)),
      gemGlyph(InterfaceImage(kGemGlyph)),
      caption(new AttributedString)
{
    caption->font = CaptionFont();
    caption->setReplacement(L'$', moneyGlyph);
    caption->setReplacement(L'#', gemGlyph);
}

TDContextButton::~TDContextButton()
{
    delete caption;
    // The button owns its prototype, so it must be given a copy and never one that the data
    // library holds.
    delete proto;
}

// Creating a menu already plays the opening sound and posts the tutorial event, so one should be
// created only to be shown.
TDTowerMenu::TDTowerMenu()
{
    r7::SoundTags::Instance()->playTag(L"context_in");
    if (TDMap* map = td::CurrentMap())
        map->postTutorial(L"tower_select");
}

TDTowerMenu::~TDTowerMenu()
{
    for (TDContextButton* button : buttons)
        delete button;
}

void TDTowerMenu::setupBuild(TDCell*, TDFrameEntry* spotFrame)
{
    spot = spotFrame;
    // The upper half circle, from right over the top to left. Base towers alone ignore it away
    // from the edges, and near an edge layOutButtons replaces it.
    startAngle = 90.0f;
    endAngle = 270.0f;
    radius = kRingRadius;
    mode = kBuild;
    TDMap* map = td::CurrentMap();
    if (map == nullptr || map->dataLib == nullptr)
        return;
    for (const TDUnitProto* proto : map->dataLib->protos) {
        // Without an unlock list nothing is held back.
        if (proto->type != 1 || (map->unlocks != nullptr && !map->unlocks->isUnlocked(proto->id)))
            continue;
        TDContextButton* button = new TDContextButton;
        button->value = proto->id;
        // A fresh copy with the player's upgrades applied, so the price and features shown are
        // those the player would get.
        button->proto = TDUnitProto::getUpgraded(proto->id, map->dataLib, map->upgrades);
        button->cost = button->proto != nullptr ? button->proto->cost : 0.0f;
        buttons.push_back(button);
    }
}

void TDTowerMenu::setupBuySpot(TDFrameEntry* spotFrame)
{
    spot = spotFrame;
    mode = kBuySpot;
    // The button gets no prototype; that is how drawing tells it from a tower's button and takes
    // its text from captionText.
    TDContextButton* button = new TDContextButton;
    button->value = kBuyValue;
    // Holds until the first layOut, which sets the angles anew.
    button->angle = 90.0f;
    const TDMapSpot* prices = spotFrame != nullptr ? spotFrame->spot : nullptr;
    std::string text;
    if (prices != nullptr && prices->costGold != 0)
        text = "$" + std::to_string(prices->costGold);
    if (prices != nullptr && prices->costReal != 0) {
        // The separator appears only between two prices: 500 money and 3 crystals read "$500; #3",
        // crystals alone "#3".
        if (!text.empty())
            text += "; ";
        text += "#" + std::to_string(prices->costReal);
    }
    button->captionText = text;
    buttons.push_back(button);
}

// Offers selling first, then either the next tier or the levels within reach. While tiers are left
// to buy, no level is offered.
void TDTowerMenu::setupUpgrade(TDTower* upgradedTower)
{
    tower = upgradedTower;
    mode = kUpgrade;
    startAngle = 0.0f;
    endAngle = 360.0f;
    if (upgradedTower == nullptr)
        return;
    spot = upgradedTower->spotEntry;
    TDMap* map = td::CurrentMap();
    // Taken from the library by id, because the tiers and levels are read from the library's
    // prototype.
    TDUnitProto* base = map != nullptr && map->dataLib != nullptr && upgradedTower->baseProto != nullptr
                            ? map->dataLib->getProto(upgradedTower->baseProto->id)
                            : nullptr;

    TDContextButton* sell = new TDContextButton;
    sell->value = kSellValue;
    buttons.push_back(sell);
    // A tower whose prototype is not found can still be sold.
    if (base == nullptr || map == nullptr)
        return;

    if (upgradedTower->tierCount < base->tierUpdates) {
        mode = kTierUpgrade;
        TDContextButton* tier = new TDContextButton;
        tier->value = kTierValue;
        tier->proto = new TDUnitProto;
        // Copied because the button deletes its prototype.
        tier->proto->copyValues(*base);
        buttons.push_back(tier);
        return;
    }

    std::vector<TDUnitProto*> candidates;
    for (const TDUnitProto* level : base->levels) {
        // Levels further ahead stay in: a tower at level 1 is offered a level that requires 1 and
        // also one that requires 2, the latter at the summed price of both steps.
        if (level->require < upgradedTower->upgradeLevel)
            continue;
        if (map->unlocks != nullptr && !map->unlocks->isUnlocked(level->id))
            continue;
        TDUnitProto* copy = new TDUnitProto;
        copy->copyValues(*level);
        // The upgrades go onto the copy, which leaves the library's prototype as it is and lets
        // the summed prices include them.
        if (map->upgrades != nullptr)
            map->upgrades->applyToProto(copy);
        candidates.push_back(copy);
    }
    for (TDUnitProto* candidate : candidates) {
        TDContextButton* button = new TDContextButton;
        button->value = candidate->levelid;
        button->proto = new TDUnitProto;
        button->proto->copyValues(*candidate);
        if (map->upgrades != nullptr)
            map->upgrades->applyToProto(button->proto);
        // Needs the whole candidate list, as the walk back looks up the steps in between there.
        button->cost = calcTowerCost(upgradedTower->upgradeLevel, candidates, candidate);
        buttons.push_back(button);
    }
    // Freed only after the last button is made, since each price may walk over any candidate.
    for (TDUnitProto* candidate : candidates)
        delete candidate;
}

bool TDTowerMenu::nearEdge() const
{
    return centre.y < kEdgeTop || centre.y > kEdgeBottom || centre.x < kEdgeLeft || centre.x > kEdgeRight;
}

math::Point2<float> TDTowerMenu::buttonCentre(const TDContextButton& b, float factor) const
{
    // At factor 1 a button at 270 degrees on a ring of radius 100 lies 100 pixels left of the
    // centre. During opening and closing the factor pulls it towards the centre.
    const float a = Radians(b.angle);
    // Before the first drawing: where the edges would put it.
    const math::Point2<float>& from = laidOut ? ringCentre : centre;
    const float r = (laidOut ? ringRadius : radius * (nearEdge() ? kEdgeScale : 1.0f)) * factor;
    return math::Point2<float>(from.x + std::sin(a) * r, from.y + std::cos(a) * r);
}

math::Point2<float> TDTowerMenu::captionCentre(const TDContextButton& b, float factor) const
{
    const float a = Radians(b.angle);
    const math::Point2<float>& from = laidOut ? ringCentre : centre;
    // In the regular layout captions keep the unscaled radius even where an edge changes that of
    // the buttons; in a layout found by the search they go with the buttons.
    const float r = (captionsOverButtons ? ringRadius : radius) * factor;
    return math::Point2<float>(from.x + std::sin(a) * r, from.y + std::cos(a) * r - kCaptionLift);
}

int TDTowerMenu::mouseClick(int x, int y)
{
    // While the ring opens or closes clicks are refused, and the pressed button stays what it was.
    if (buttons.empty() || state != kOpen)
        return -1;
    for (TDContextButton* button : buttons) {
        // Tested at factor 1, the ring's full size, which is how it is drawn in the open state.
        const math::Point2<float> c = buttonCentre(*button, 1.0f);
        const float dx = c.x - float(x);
        const float dy = c.y - float(y);
        if (std::sqrt(dx * dx + dy * dy) < kHitDistance) {
            // Remembered because renderRadius previews the range of the pressed upgrade. The first
            // button in list order within reach wins.
            pressedButton = button;
            return button->value;
        }
    }
    // A click beside the buttons takes the preview back to the tower's present range.
    pressedButton = nullptr;
    return -1;
}

void TDTowerMenu::update(float dt)
{
    timer += dt;
    if (state == kClosing && timer > kOpenSeconds) {
        visible = false;
        state = kOpen;
    } else if (state == kOpening && timer > kOpenSeconds) {
        state = kOpen;
        // From here on the timer no longer measures the opening but drives the pulse of the range
        // circle.
        timer = 0.0f;
    }
}

void TDTowerMenu::hide()
{
    // A second call must not restart the closing or repeat its sound.
    if (state == kClosing)
        return;
    r7::SoundTags::Instance()->playTag(L"context_out");
    // The ring stays visible while it shrinks; update hides it after kOpenSeconds.
    state = kClosing;
    timer = 0.0f;
}

// Serves as both the ring's scale and the buttons' opacity. update leaves the opening and closing
// states once the timer passes kOpenSeconds, which keeps the result between 0 and 1.
float TDTowerMenu::openFactor() const
{
    if (state == kOpening)
        return timer / kOpenSeconds;
    if (state == kClosing)
        return 1.0f - timer / kOpenSeconds;
    return 1.0f;
}

// The parameter ringRadius hides the member of the same name; layOut stores the result in the
// member itself. The start and end angles, in contrast, are changed in the menu. The button list
// must not be empty.
void TDTowerMenu::layOutButtons(float& step, float& ringRadius)
{
    const float count = float(buttons.size());
    if (!nearEdge()) {
        // Divided by the count, so that on a full circle the last button does not fall on the
        // first: four buttons stand at 0, 90, 180 and 270.
        step = (endAngle - startAngle) / count;
        ringRadius = radius;
        return;
    }
    // Done once per menu: the layout runs with each drawing, and reversing every time would make
    // the buttons swap places from frame to frame.
    if (!reversed) {
        reversed = true;
        if (centre.y > kEdgeTop && centre.x > kEdgeLeft)
            std::reverse(buttons.begin(), buttons.end());
    }
    // Later edges win: a corner takes the side's half circle.
    if (centre.y < kEdgeTop) {
        // 450 is 90 degrees after a full turn, so the angles rise from left through below to
        // right, away from the top edge.
        startAngle = 270.0f;
        endAngle = 450.0f;
    }
    if (centre.y > kEdgeBottom) {
        startAngle = 90.0f;
        endAngle = 270.0f;
    }
    if (centre.x < kEdgeLeft) {
        startAngle = 0.0f;
        endAngle = 180.0f;
    }
    if (centre.x > kEdgeRight) {
        startAngle = 180.0f;
        endAngle = 360.0f;
    }
    // A half circle uses both its ends: three buttons from 0 to 180 stand at 0, 90 and 180. A
    // single button takes the start angle, which avoids a division by zero.
    step = buttons.size() > 1 ? (endAngle - startAngle) / (count - 1.0f) : 0.0f;
    ringRadius = radius * kEdgeScale;
}

// Only a ring of base towers alone keeps their fixed places: with another
// family among them, an even place of the ring can fall on a fixed one and
// one button would hide the other, so the whole ring goes in list order.
bool TDTowerMenu::everyButtonHasAFixedAngle() const
{
    // Sell and buy buttons have no prototype and so rule the fixed places out; layOut relies on
    // this when it reads the prototype ids unchecked.
    for (const TDContextButton* button : buttons)
        if (button->proto == nullptr || FixedAngleOf(button->proto->id) < 0.0f)
            return false;
    return true;
}

namespace {

// Overlapping by more than slack pixels both ways.
bool Overlap(const math::Rect<float>& a, const math::Rect<float>& b, float slack = 0.0f)
{
    // With slack 0, boxes that merely touch do not overlap. With slack 6, two boxes 10 wide at x 0
    // and x 5 share 5 pixels and still pass.
    return a.x + slack < b.x + b.width && b.x + slack < a.x + a.width && a.y + slack < b.y + b.height &&
           b.y + slack < a.y + a.height;
}

// A caption's box is a guess at its text: a corner of a neighbour's
// picture this small over it hides nothing of the price.
constexpr float kCaptionSlack = 6.0f;

math::Rect<float> Around(const math::Point2<float>& at, float halfWidth, float halfHeight)
{
    return math::Rect<float>(at.x - halfWidth, at.y - halfHeight, 2.0f * halfWidth, 2.0f * halfHeight);
}

// The arcs a ring laid out anew tries, widest first, and how far it grows
// and moves at a time.
constexpr float kArcs[] = {360.0f, 180.0f, 120.0f};
// Tried in this order; the first radius with a fitting arc and direction is taken.
constexpr float kRadiusSteps[] = {TDTowerMenu::kRingRadius, TDTowerMenu::kRingRadius* TDTowerMenu::kEdgeScale, 128.0f,
                                  152.0f};
constexpr float kDirectionStep = 15.0f;
constexpr float kMoveStep = 16.0f;
// At 16 pixels a move the ring travels at most 768 pixels.
constexpr int kMaxMoves = 48;
// The ring moves towards this point, between the HUD's bars.
const math::Point2<float> kScreenMiddle(512.0f, 384.0f);

} // namespace

// Asked anew for each layout, so the ring gives way when a display frame appears or vanishes.
std::vector<math::Rect<float>> TDTowerMenu::keepOut() const
{
    std::vector<math::Rect<float>> out;
    const TDMap* map = td::CurrentMap();
    if (map == nullptr || map->hud == nullptr)
        return out;
    for (const TDFrameEntry* frame : map->hud->frames)
        if (frame->visible)
            out.push_back(frame->rect);
    return out;
}

// Tries a layout without changing anything: each button's picture and caption must lie on the
// screen, clear of the boxes in what and of the buttons placed before it. angles needs one entry
// per button, in list order.
bool TDTowerMenu::fits(const math::Point2<float>& at, float r, const std::vector<float>& angles, bool overButtons,
                       const std::vector<math::Rect<float>>& what) const
{
    const math::Rect<float> screen(0.0f, 0.0f, kScreenWidth, kScreenHeight);
    std::vector<math::Rect<float>> placed;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const float a = Radians(angles[i]);
        const math::Point2<float> p(at.x + std::sin(a) * r, at.y + std::cos(a) * r);
        std::vector<math::Rect<float>> own = {Around(p, kButtonHalf, kButtonHalf)};
        const TDContextButton* b = buttons[i];
        if (b->proto != nullptr || !b->captionText.empty()) {
            // Must place captions as captionCentre does at factor 1, or the test would pass a
            // layout that is drawn differently.
            const float cr = overButtons ? r : radius;
            const math::Point2<float> c(at.x + std::sin(a) * cr, at.y + std::cos(a) * cr - kCaptionLift);
            // The buy caption names two prices.
            const float half = b->captionText.empty() ? kCaptionHalfWidth : 2.0f * kCaptionHalfWidth;
            own.push_back(Around(c, half, kCaptionHalfHeight));
        }
        for (size_t k = 0; k < own.size(); ++k) {
            const math::Rect<float>& box = own[k];
            if (box.x < screen.x || box.y < screen.y || box.x + box.width > screen.width ||
                box.y + box.height > screen.height)
                return false;
            for (const math::Rect<float>& hud : what)
                if (Overlap(box, hud))
                    return false;
            // Pictures are the even entries, captions the odd ones.
            for (size_t j = 0; j < placed.size(); ++j)
                if (Overlap(box, placed[j], k == 0 && j % 2 == 0 ? 0.0f : kCaptionSlack))
                    return false;
        }
        // A button's caption lies on its own picture.
        own.resize(2, math::Rect<float>(-1.0e6f, -1.0e6f, 0.0f, 0.0f));
        placed.insert(placed.end(), own.begin(), own.end());
    }
    return true;
}

// Tries the regular ring first and searches for another place only when that one does not fit. The
// result goes into the members that buttonCentre and captionCentre read.
void TDTowerMenu::layOut()
{
    float step = 0.0f;
    float edgeRadius = radius;
    // Comes before the angles are built, since it may reverse the list and change the start angle.
    layOutButtons(step, edgeRadius);
    const bool fixedPlaces = !nearEdge() && everyButtonHasAFixedAngle();
    std::vector<float> angles;
    for (size_t i = 0; i < buttons.size(); ++i)
        angles.push_back(fixedPlaces ? FixedAngleOf(buttons[i]->proto->id) : startAngle + float(i) * step);
    const std::vector<math::Rect<float>> what = keepOut();
    // The regular layout is stored before the test, so it stands when the search finds nothing.
    ringCentre = centre;
    ringRadius = edgeRadius;
    captionsOverButtons = false;
    laidOut = true;
    if (!fits(centre, edgeRadius, angles, false, what)) {
        // Away from what is nearest: towards the middle of the screen, the
        // directions nearest that way first.
        const math::Point2<float> toMiddle(kScreenMiddle.x - centre.x, kScreenMiddle.y - centre.y);
        const float distance = std::sqrt(toMiddle.x * toMiddle.x + toMiddle.y * toMiddle.y);
        // x comes before y in the arc tangent to match the ring's angles, which count from
        // straight below: a ring at (100, 384) has the middle to its right and gets 90.
        const float away = distance > 0.0f ? std::atan2(toMiddle.x, toMiddle.y) * 180.0f / kPi : 0.0f;
        std::vector<float> directions = {away};
        // Alternates to both sides, so the directions run by growing distance from away, 24 in all
        // with the opposite one.
        for (float turn = kDirectionStep; turn < 180.0f; turn += kDirectionStep) {
            directions.push_back(away + turn);
            directions.push_back(away - turn);
        }
        directions.push_back(away + 180.0f);
        const size_t n = buttons.size();
        auto spread = [n](float dir, float arc) {
            std::vector<float> out(n);
            // The full circle is divided by n and starts at dir; a smaller arc is centred on dir
            // and uses both ends: 180 degrees with three buttons gives dir - 90, dir and dir + 90.
            for (size_t i = 0; i < n; ++i)
                out[i] = arc >= 360.0f ? dir + float(i) * arc / float(n)
                         : n > 1       ? dir - arc / 2.0f + float(i) * arc / float(n - 1)
                                       : dir;
            return out;
        };
        // Stores the first layout that fits at this point and ends the search. The order of the
        // loops sets the preference: radius before arc, arc before direction.
        auto tryAround = [&](const math::Point2<float>& at) {
            for (float r : kRadiusSteps)
                for (float arc : kArcs)
                    for (float dir : directions) {
                        std::vector<float> tried = spread(dir, arc);
                        if (fits(at, r, tried, true, what)) {
                            angles = tried;
                            ringCentre = at;
                            ringRadius = r;
                            captionsOverButtons = true;
                            return true;
                        }
                    }
            return false;
        };
        // The first try is at the original centre, so the ring moves only if no shape fits there.
        // With 40 pixels to the middle the tries lie at 0, 16, 32 and 40, and the search ends
        // there.
        for (int move = 0; move <= kMaxMoves; ++move) {
            const float along = std::min(distance, float(move) * kMoveStep);
            const math::Point2<float> at = distance > 0.0f
                                               ? math::Point2<float>(centre.x + toMiddle.x / distance * along,
                                                                     centre.y + toMiddle.y / distance * along)
                                               : centre;
            if (tryAround(at) || along >= distance)
                break;
        }
    }
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->angle = angles[i];
}

void TDTowerMenu::render(render::Graphics* graphics)
{
    if (!visible || graphics == nullptr)
        return;
    // Drawn before the tower and the buttons so that it lies beneath them.
    renderRadius(graphics);
    // The range picture would cover the tower: it is drawn once more above
    // it, while the ring is not closing.
    if (tower != nullptr && state != kClosing)
        tower->renderImmediate(graphics);
    const float f = openFactor();
    // A ring without buttons closes itself here, which also spares the layout a division by zero.
    if (buttons.empty()) {
        visible = false;
        return;
    }
    // Must precede the buttons' drawing, which takes positions from it.
    layOut();
    for (TDContextButton* button : buttons)
        renderButton(graphics, *button, f);
    graphics->SetColor(render::Color::White);
}

void TDTowerMenu::renderButton(render::Graphics* graphics, TDContextButton& button, float f)
{
    TDMap* map = td::CurrentMap();
    const math::Point2<float> at = buttonCentre(button, f);
    const math::Point2<float> captionAt = captionCentre(button, f);
    const render::Color faded(1.0f, 1.0f, 1.0f, f);
    graphics->SetColor(faded);

    const TDUnitProto* proto = button.proto;
    render::Image* picture = nullptr;
    // Without a prototype it is the buy or sell button. An upgrade shows by its stars: one star
    // the level 2 picture, two stars the level 3 picture; other prototypes use the tower's own
    // icon.
    if (map != nullptr) {
        if (proto == nullptr) {
            picture = mode == kBuySpot ? map->buyImage : map->sellImage;
        } else if (proto->stars == 2) {
            picture = map->level3Image;
        } else if (proto->stars == 1) {
            picture = map->level2Image;
        } else {
            const auto icon = map->towerIcons.find(proto->id);
            picture = icon != map->towerIcons.end() ? icon->second : nullptr;
        }
    }
    DrawCentred(graphics, picture, at, 1.0f);

    if (proto != nullptr) {
        std::vector<render::Image*> icons;
        for (const std::string& addon : proto->addons)
            for (const FeatureIcon& feature : kFeatureIcons)
                if (addon == feature.addon)
                    icons.push_back(FeatureImage(map, feature.key));
        // An icon whose picture is missing still counts here and leaves a gap in the row.
        const float n = float(icons.size());
        for (size_t k = 0; k < icons.size(); ++k) {
            // Spreads the icons over the lower half circle without using its ends: one icon sits
            // at 360, straight below the button, two at 330 and 390.
            const float iconAngle = Radians(270.0f + float(k + 1) * 180.0f / (n + 1.0f));
            const math::Point2<float> iconAt(at.x + kIconRadius * std::sin(iconAngle),
                                             at.y + kIconRadius * std::cos(iconAngle));
            DrawCentred(graphics, icons[k], iconAt, 1.0f);
        }

        // The tier button's cost is never set; its price is the prototype's tierCost.
        const int price = int(mode == kTierUpgrade ? proto->tierCost : button.cost);
        const int money = map != nullptr && map->scoreCounter != nullptr ? map->scoreCounter->money : 0;
        graphics->SetColor(money < price ? kShortPrice : render::Color::White);
        DrawCaption(graphics, button.caption, L"$" + std::to_wstring(price), captionAt, kCaptionHalfWidth);
        graphics->SetColor(render::Color::White);
    }

    if (!button.captionText.empty()) {
        const TDMapSpot* prices = spot != nullptr ? spot->spot : nullptr;
        const TDScoreCounter* counter = map != nullptr ? map->scoreCounter : nullptr;
        // Either price alone turns the whole caption red. The test uses the current money and
        // crystals with each drawing, so the colour follows them while the ring is open.
        if (state == kOpen && prices != nullptr && counter != nullptr &&
            (prices->costGold > counter->money || prices->costReal > counter->reals))
            graphics->SetColor(kShortSpot);
        DrawCaption(graphics, button.caption, base::StringToWString(button.captionText, base::SE_UTF8), captionAt,
                    2.0f * kCaptionHalfWidth);
        graphics->SetColor(render::Color::White);
    }
}

// Previews a range for two modes: while building that of the hovered tower, while upgrading that
// of the pressed button or, with none pressed, of the tower as it stands. Buying a spot and tier
// upgrades show none.
void TDTowerMenu::renderRadius(render::Graphics* graphics)
{
    if (graphics == nullptr || state == kClosing || spot == nullptr)
        return;
    TDMap* map = td::CurrentMap();
    if (map == nullptr)
        return;
    const float m = SpotRadiusMult(spot);

    if (mode == kBuild) {
        if (hoveredValue <= 0)
            return;
        // A new copy with each drawing, deleted below.
        TDUnitProto* p = TDUnitProto::getUpgraded(hoveredValue, map->dataLib, map->upgrades);
        if (p == nullptr)
            return;
        // r is used as a diameter: with r 200 and a multiplier of 1.5 the circle's radius is 150.
        renderPreview(graphics, p, p->r / kRadiusImageSize * m, m * p->r * 0.5f);
        delete p;
        return;
    }
    if (mode != kUpgrade || tower == nullptr)
        return;
    // The tower's bonus is added to r before the spot's multiplier, so it is multiplied too.
    const float bonusR = tower->bonusProto != nullptr ? tower->bonusProto->r : 0.0f;
    if (pressedButton != nullptr) {
        const TDUnitProto* p = pressedButton->proto;
        if (p == nullptr) {
            // The sell button: the picture at its own size, no circles.
            renderPreview(graphics, nullptr, 1.0f, 0.0f);
            return;
        }
        renderPreview(graphics, p, m * (p->r + bonusR) / kRadiusImageSize, m * (p->r + bonusR) * 0.5f);
        return;
    }
    const TDUnitProto* p = tower->getCurrentUpgrade(-1);
    // towerRadius is a radius, hence the doubling that the scales made from r do not need.
    const float imageScale = 2.0f * tower->towerRadius() / kRadiusImageSize;
    renderPreview(graphics, p, imageScale, p != nullptr ? m * (p->r + bonusR) * 0.5f : 0.0f);
}

void TDTowerMenu::renderPreview(render::Graphics* graphics, const TDUnitProto* proto, float imageScale,
                                float circleRadius)
{
    TDMap* map = td::CurrentMap();
    const math::Point2<float> at = FrameCentre(spot);
    graphics->SetColor(render::Color::White);
    DrawCentred(graphics, map != nullptr ? map->radiusImage : nullptr, at, imageScale);
    if (proto != nullptr) {
        // The fraction of the timer runs from 0 to 1 each second. The pulse grows from the centre
        // as it fades: halfway it has 0.5625 of the range and half its opacity.
        const float pulse = timer - std::floor(timer);
        graphics->SetColor(kRangeCircle);
        renderRadiusFrame(graphics, at, circleRadius);
        graphics->SetColor(0.0f, 0.36f, 0.125f, 1.0f - pulse);
        renderRadiusFrame(graphics, at, circleRadius * kPulseReach * pulse);
    }
    graphics->SetColor(render::Color::White);
}

// Sums the prices from target back to the level the tower has, following each level's require. If
// level 1 costs 100 and requires 0, and level 2 costs 150 and requires 1, going from 0 to 2 costs
// 250.
float calcTowerCost(int fromLevel, const std::vector<TDUnitProto*>& levels, TDUnitProto* target)
{
    float total = 0.0f;
    const TDUnitProto* step = target;
    // The bound ends the walk even if the requirements form a loop.
    for (size_t walked = 0; step != nullptr && walked <= levels.size(); ++walked) {
        total += step->cost;
        if (step->require == fromLevel)
            break;
        const TDUnitProto* previous = nullptr;
        for (const TDUnitProto* level : levels)
            if (level->levelid == step->require) {
                previous = level;
                break;
            }
        // When the required level is not in the list this is null, and the sum so far is the
        // result.
        step = previous;
    }
    return total;
}

void renderRadiusFrame(render::Graphics* graphics, const math::Point2<float>& centre, float radius)
{
    if (graphics == nullptr)
        return;
    // Approximates the circle by 36 chords of 10 degrees each, in the colour the caller has set;
    // the last one ends where the first began.
    for (int k = 0; k < kCircleSegments; ++k) {
        const float a0 = float(k) * 2.0f * TDTowerMenu::kPi / float(kCircleSegments);
        const float a1 = float(k + 1) * 2.0f * TDTowerMenu::kPi / float(kCircleSegments);
        graphics->DrawLine(math::Point2<float>(centre.x + std::cos(a0) * radius, centre.y + std::sin(a0) * radius),
                           math::Point2<float>(centre.x + std::cos(a1) * radius, centre.y + std::sin(a1) * radius));
    }
}
