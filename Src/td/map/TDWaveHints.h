#pragma once
// The markers of the coming wave: one at each spawn point the next group
// enters from, shown until the group starts by itself or the player presses
// a marker to call it early. The wave scheduler adds the markers and sets
// nextWaveTime; the level drawing draws them.
//
// A marker's x, y is its anchor, not its corner: the marker lies to the
// right of the anchor in the left half of the screen and to its left in the
// right half, so that it always points into the screen; vertically it is
// centred on the anchor, and near the bottom edge it also covers the whole
// height above it.
#include <vector>

namespace render {
class Image;
}

class TDFrameEntry;
class TDPoint;

class TDWaveHints
{
public:
    // Anchors are held inside the screen.
    static constexpr float kMaxAnchorX = 1024.0f;
    static constexpr float kMaxAnchorY = 760.0f;
    // Anchors at most this far right extend to the right.
    static constexpr float kMiddleX = 512.0f;
    // Anchors below this also cover the band above them.
    static constexpr float kLowAnchorY = 700.0f;

    // No markers; the hint image from the interface sprite folder, or none
    // when the folder lacks it (markers are then drawn as nothing, with the
    // size the folder's record gives, 0 without one).
    TDWaveHints();
    ~TDWaveHints();
    TDWaveHints(const TDWaveHints&) = delete;
    TDWaveHints& operator=(const TDWaveHints&) = delete;

    // A marker at the spawn point; a null point adds none.
    void addHint(const TDPoint* point);
    // Deletes every marker.
    void clearHints();
    // True when the map point lies on a marker.
    bool isClick(int x, int y) const;

    // Not owned: the interface sprite folder keeps it.
    render::Image* hintImage = nullptr;
    // Owned, in the order added.
    std::vector<TDFrameEntry*> markers;
    // Wave-clock seconds at which the coming group starts.
    float nextWaveTime = 0.0f;

    // Layer of the hint image in the interface sprite folder.
    static const wchar_t* const kHintLayer;

private:
    float hintWidth = 0.0f;
    float hintHeight = 0.0f;
};
