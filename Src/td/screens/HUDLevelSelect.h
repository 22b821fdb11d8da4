#pragma once
// The level select: the levels of the current episode as a grid of plates,
// the normal ones or, in hardcore play, the hardcore ones. Each plate shows
// the level's number and state: locked, to play, won with one to three
// stars, the one to play next (with its effect and a green number), and a
// "new" badge while the player has not seen it. Around the grid: the
// episode's title, the crystals, the episode's stars out of those possible,
// and the switch to the episode's hardcore levels. The screen reports the
// plate or button under a click; the router acts on it.
#include "td/screens/HUDWindow.h"

#include <vector>

namespace file {
class ImageContainer;
}
namespace layer {
class ImageLayer;
class Layer;
class ParticlesLayer;
class TextLayer;
} // namespace layer
namespace render {
class Image;
class ParticleEmitter;
} // namespace render

// One plate of the grid, a small tree of layers under root, built from the
// profile's state when it is made; the state does not change afterwards.
class HUDLevelPlate
{
public:
    // The layout's pictures of the plate's faces, stars and badge.
    static const wchar_t* const kSuperImage;
    static const wchar_t* const kCompleteImage;
    static const wchar_t* const kIncompleteImage;
    static const wchar_t* const kLockedImage;
    static const wchar_t* const kNewImage;
    static const wchar_t* const kStarsPlateImage;
    static const wchar_t* const kStarImage;
    // The effect on the level to play next.
    static const char* const kActiveEffect;
    // The tint of the next level's number: it turns the gold number into
    // the green of the game's buttons.
    static const render::Color kNextNumberColour;
    // The grid: seven plates a row, 130 pixels apart both ways.
    static constexpr int kColumns = 7;
    static constexpr int kPitch = 130;
    static constexpr int kFirstX = 77;
    static constexpr int kFirstY = 188;
    static constexpr int kStarPitch = 33;

    // The plate of that level for the map's game mode; pictures the layout
    // lacks are left out (a plate without its face has no size and takes no
    // hover), and so is the effect when the effects lack it.
    HUDLevelPlate(int episode, int level, file::ImageContainer* container);
    ~HUDLevelPlate();
    HUDLevelPlate(const HUDLevelPlate&) = delete;
    HUDLevelPlate& operator=(const HUDLevelPlate&) = delete;

    // Hovered strictly inside the cell; a locked plate is never hovered.
    void mouseMove(int x, int y);
    // The hover scale and the effect, in real time.
    void update(float dt);
    void render(render::Graphics* graphics);
    // Strictly inside the cell: the edges do not count.
    bool holds(int px, int py) const;

    bool available = false;
    int episode = 0;
    // A result with stars is stored.
    bool completed = false;
    int stars = 0;
    // Owned: every layer of the plate.
    layer::Layer* root = nullptr;
    layer::ImageLayer* plateLayer = nullptr;
    layer::TextLayer* numberText = nullptr;
    layer::ImageLayer* newBadge = nullptr;
    layer::TextLayer* newText = nullptr;
    layer::ImageLayer* starLayers[3] = {nullptr, nullptr, nullptr};
    layer::ImageLayer* starsRow = nullptr;
    // Owned by starsRow once the row exists.
    render::Image* starsPlateImage = nullptr;
    // Owned by the plate, not by its layer.
    render::Image* plateImage = nullptr;
    layer::ParticlesLayer* activeLayer = nullptr;
    // Owned, playing; null unless this is the level to play next.
    render::ParticleEmitter* activeEmitter = nullptr;
    int hovered = 0;
    float scale = 1.0f;
    int level = 0;
    // The cell's top-left corner and the face's size.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class HUDLevelSelect : public HUDWindow
{
public:
    static const wchar_t* const kLayout;
    static const wchar_t* const kMusic;
    // Where the hardcore switch stands, and its "new" badge beside it.
    static constexpr int kSwitchX = 857;
    static constexpr int kSwitchY = 448;

    // The whole screen for the map's episode and game mode; marks the
    // variant's levels as seen for the next visit.
    HUDLevelSelect();
    // The title and the badge leave the board's root layer; the plates and
    // the layout go.
    ~HUDLevelSelect() override;

    // The layout, then the plates in level order.
    void render(render::Graphics* graphics) override;
    // The base, the plates, then the one-time hardcore notice.
    void update(float dt) override;
    void mouseMove(int x, int y) override;
    void mouseDown(int x, int y) override;
    // The level of the first plate holding the point, locked or not; -1 for
    // none.
    int buttonClick(int x, int y) override;

    // New plates for every level of the episode in the current variant;
    // their count.
    int setupSection();
    void addPlate(int level);

    // Owned, in level order.
    std::vector<HUDLevelPlate*> plates;
    // Owned; they live in the main board's root layer.
    layer::TextLayer* episodeTitle = nullptr;
    layer::TextLayer* hardcoreNewText = nullptr;
    layer::ImageLayer* hardcoreNewBadge = nullptr;

private:
    void setupHardcoreSwitch(bool hardcore);
};
