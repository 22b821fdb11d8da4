#pragma once
// The ring menu that opens around a build spot or a tower during play:
// build one of the unlocked towers, buy the spot, sell, buy the next tier or
// upgrade to a higher level. At most one ring exists, held by the map's
// towerMenu; the map's release handling makes, closes and deletes rings, its
// press handling carries out the chosen button, and its drawing draws the
// ring and deletes it once it has faded out.
//
// Angles are degrees from straight down (0) through right (90), up (180)
// and left (270). The drawing gives every button its angle each frame; the
// hit test uses the angles it left, which is safe because a ring only
// answers hits once it has been open for kOpenSeconds.
#include "Resource/ResPtr.h"
#include "math/Point2.h"
#include "math/Rect.h"

#include <string>
#include <vector>

namespace render {
class Font;
class Graphics;
class Image;
} // namespace render

class AttributedString;
class TDCell;
class TDFrameEntry;
class TDMap;
class TDTower;
class TDUnitProto;

class TDContextButton
{
public:
    // The coin and gem glyphs of the interface folder, and a caption in the
    // board's small font where "$" and "#" show as those glyphs.
    TDContextButton();
    // Deletes the caption and the prototype copy.
    ~TDContextButton();
    TDContextButton(const TDContextButton&) = delete;
    TDContextButton& operator=(const TDContextButton&) = delete;

    // Not owned; null when the interface folder lacks them.
    render::Image* moneyGlyph = nullptr;
    render::Image* gemGlyph = nullptr;
    // Owned; its text is rewritten by every drawing.
    AttributedString* caption = nullptr;
    // UTF-8; empty except for the buy button's prices.
    std::string captionText;
    float angle = 0.0f;
    // A prototype id (build), a level number (upgrade), 0 sell, 1 tier or buy.
    int value = 0;
    // Price shown and paid for a build or an upgrade; 0 otherwise.
    float cost = 0.0f;
    // Owned working copy with the permanent upgrades applied; null for the
    // sell and buy buttons.
    TDUnitProto* proto = nullptr;
};

class TDTowerMenu
{
public:
    enum EState
    {
        kOpening = 0,
        kOpen = 2,
        kClosing = 3,
    };
    enum EMode
    {
        kUpgrade = 0,
        kBuild = 1,
        kBuySpot = 2,
        kTierUpgrade = 3,
    };
    // Value of the sell button, and of the tier and buy buttons.
    static constexpr int kSellValue = 0;
    static constexpr int kTierValue = 1;
    static constexpr int kBuyValue = 1;

    // Seconds to open and to close.
    static constexpr float kOpenSeconds = 0.2f;
    static constexpr float kRingRadius = 80.0f;
    // A press hits a button whose centre is strictly closer than this.
    static constexpr float kHitDistance = 32.0f;
    // Near a screen edge the ring is this much larger.
    static constexpr float kEdgeScale = 1.3f;
    // The edges of the design screen: a centre beyond these is near one.
    static constexpr float kEdgeTop = 150.0f;
    static constexpr float kEdgeBottom = 650.0f;
    static constexpr float kEdgeLeft = 150.0f;
    static constexpr float kEdgeRight = 874.0f;
    // The ring's angles go to radians with this value of pi, in the
    // drawing and the hit test alike.
    static constexpr float kPi = 3.14f;
    // The range picture is this many pixels across at scale 1.
    static constexpr float kRadiusImageSize = 336.0f;
    // Feature icons sit on a half circle of this radius below a button;
    // captions this far above the button's place at the plain radius.
    static constexpr float kIconRadius = 35.0f;
    static constexpr float kCaptionLift = 30.0f;
    // What a laid-out ring keeps clear: a button's picture is this many
    // pixels on each side of its centre, a price caption this wide and as
    // high as the caption font's line (32 px, outline and shadow in) around
    // its own; both stay on the design screen and off the HUD's pictures,
    // and no two overlap. The text-fit test holds the captions to it.
    static constexpr float kButtonHalf = 32.0f;
    static constexpr float kCaptionHalfWidth = 36.0f;
    static constexpr float kCaptionHalfHeight = 16.0f;
    static constexpr float kScreenWidth = 1024.0f;
    static constexpr float kScreenHeight = 768.0f;

    // An empty ring, opening; plays "context_in" and tells the tutorial
    // "tower_select".
    TDTowerMenu();
    // Deletes every button with its caption and prototype copy.
    ~TDTowerMenu();
    TDTowerMenu(const TDTowerMenu&) = delete;
    TDTowerMenu& operator=(const TDTowerMenu&) = delete;

    // A button per top-level tower prototype of the library that the unlock
    // table allows, in library order. The cell is always null.
    void setupBuild(TDCell* cell, TDFrameEntry* spotFrame);
    // One button with the spot's prices as its caption.
    void setupBuySpot(TDFrameEntry* spotFrame);
    // The sell button, then the next tier while the tower has tiers left,
    // otherwise the unlocked levels it can be raised to with their costs.
    void setupUpgrade(TDTower* upgradedTower);

    // The value of the first button whose centre is closer than
    // kHitDistance, which becomes pressedButton; -1 and no pressed button
    // when none is. -1 with pressedButton unchanged while the ring is not
    // open or has no buttons.
    int mouseClick(int x, int y);
    // Real time: opens or fades out after kOpenSeconds.
    void update(float dt);
    // Starts closing; a ring already closing is left alone.
    void hide();

    // The range preview, the tower again above it, then the buttons with
    // their pictures, feature icons and captions. A ring without buttons
    // becomes invisible instead.
    void render(render::Graphics* graphics);
    // The range of the hovered choice, or the tower's own, as the range
    // picture and two pulsing circles; nothing while closing, for a tier
    // ring or for a buy ring.
    void renderRadius(render::Graphics* graphics);

    // Near an edge of the design screen, where the ring is larger and
    // spreads its buttons over a half circle.
    bool nearEdge() const;
    // Where button b sits at the ring's open factor, and its caption.
    math::Point2<float> buttonCentre(const TDContextButton& b, float openFactor) const;
    math::Point2<float> captionCentre(const TDContextButton& b, float openFactor) const;
    // Gives every button its angle and the ring its drawn centre and
    // radius (the drawing does it every frame). The ring as the edges lay it
    // out when that keeps every button and caption on the screen, off the
    // HUD and off one another; otherwise the first arc, radius and, at
    // last, a centre moved towards the middle of the screen that does.
    void layOut();
    // The rectangles the ring keeps clear of: the HUD's visible pictures.
    std::vector<math::Rect<float>> keepOut() const;

    // Owned, in ring order.
    std::vector<TDContextButton*> buttons;
    int state = kOpening;
    // Seconds in the current state; keeps running while open.
    float timer = 0.0f;
    // The drawing has entered the edge layout (and maybe reversed the
    // buttons) once.
    bool reversed = false;
    int mode = kUpgrade;
    // The button under the pointer, -1 none.
    int hoveredValue = -1;
    // Not owned: the button of the last hit, or null.
    TDContextButton* pressedButton = nullptr;
    // Not owned: the tower of an upgrade ring.
    TDTower* tower = nullptr;
    // Not owned: the spot's frame (under the tower for an upgrade ring).
    TDFrameEntry* spot = nullptr;
    float startAngle = 0.0f;
    float endAngle = 360.0f;
    float radius = kRingRadius;
    // Map coordinates, set by whoever opens the ring.
    math::Point2<float> centre{0.0f, 0.0f};
    // Where the buttons spread from, and how far, as laid out: the centre
    // and the plain or edge radius unless the ring had to move.
    math::Point2<float> ringCentre{0.0f, 0.0f};
    float ringRadius = kRingRadius;
    // Captions sit at the plain radius (the edges' layout) or over their
    // buttons (a ring laid out anew).
    bool captionsOverButtons = false;
    // The drawing has laid the ring out at least once.
    bool laidOut = false;
    // False once a closing ring has faded out, or a ring had no buttons.
    bool visible = true;

private:
    // 0 to 1 while opening, 1 to 0 while closing, 1 when open.
    float openFactor() const;
    void layOutButtons(float& step, float& ringRadius);
    bool everyButtonHasAFixedAngle() const;
    // Whether the buttons at these angles around at, radius r apart from it,
    // keep clear of the screen's edges, of what and of one another.
    bool fits(const math::Point2<float>& at, float r, const std::vector<float>& angles, bool overButtons,
              const std::vector<math::Rect<float>>& what) const;
    void renderButton(render::Graphics* graphics, TDContextButton& button, float openFactor);
    void renderPreview(render::Graphics* graphics, const TDUnitProto* proto, float imageScale, float circleRadius);
};

// The cost of raising a tower from level fromLevel to target: the target's
// cost plus, while the target does not upgrade from fromLevel, the cost of
// the level it upgrades from. A chain that meets a level missing from levels
// stops there with the sum so far; it never walks more steps than levels
// holds, so a cyclic chain ends.
float calcTowerCost(int fromLevel, const std::vector<TDUnitProto*>& levels, TDUnitProto* target);

// The circle of radius around centre in 36 straight segments, in the
// context's current colour.
void renderRadiusFrame(render::Graphics* graphics, const math::Point2<float>& centre, float radius);
