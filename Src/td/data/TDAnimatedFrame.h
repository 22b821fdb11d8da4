#pragma once
// One animation group of a sprite folder played by time and placed around
// an anchor point (the pivot), rotated.
//
// The entries calcFrame returns belong to the folder's unit resource and are
// shared by every animation of that folder: calcFrame writes the placement
// into the shared entry, so draw it before the next calcFrame on the same
// folder.
#include "math/Point2.h"

#include <string>
#include <vector>

namespace render {
class Graphics;
}

class TDFrameEntry;
class UnitResource;

class TDAnimatedFrame
{
public:
    static constexpr float kDefaultFps = 30.0f;
    // The pivot of a folder without an "s_point" anchor.
    static constexpr float kDefaultPivotX = 50.0f;
    static constexpr float kDefaultPivotY = 30.0f;

    // The folder's cached unit resource (made on first use); an empty group
    // plays the folder's own images.
    TDAnimatedFrame(const std::wstring& folder, const std::wstring& group);
    ~TDAnimatedFrame() = default;
    TDAnimatedFrame(const TDAnimatedFrame&) = delete;
    TDAnimatedFrame& operator=(const TDAnimatedFrame&) = delete;

    // Advances the time; once it reaches the animation's length it starts
    // again at 0, the overshoot dropped.
    void update(float dt);
    // The entry for the current time, placed so that the pivot lands on
    // point and the image is turned by angleDegrees about its own centre
    // (drawn centre-aligned through its transform); null when the played
    // group is missing or empty.
    TDFrameEntry* calcFrame(const math::Point2<float>& point, float angleDegrees);
    // calcFrame, then the image centred through the entry's transform in
    // the context's current colour.
    void render(render::Graphics* graphics, const math::Point2<float>& point, float angleDegrees);

    // The entries of the played group, or null.
    const std::vector<TDFrameEntry*>* playedGroup() const;

    // Not owned: the cache keeps it for the life of the process.
    UnitResource* resource = nullptr;
    std::wstring group;
    float time = 0.0f;
    math::Point2<float> pivot{kDefaultPivotX, kDefaultPivotY};
    std::wstring folder;
    float fps = kDefaultFps;

private:
    // The played group, found once: the resource is never reloaded. Null
    // when the resource lacks it.
    const std::vector<TDFrameEntry*>* played = nullptr;
};
