#pragma once
// The level's ambient effects: butterflies, snow, birds and the like, one
// kind per episode, placed where the scenery's folder "fx" holds a marker
// image (only its top-left corner counts). Each effect waits a few seconds
// of play, then starts its episode's particle effect at the marker in the
// map's ambient effects; an effect that plays once starts again at random
// intervals for as long as the level is played.
#include "math/Point2.h"

#include <string>
#include <vector>

namespace file {
class ImageContainer;
}

class TDMap;

class TDMapFX
{
public:
    // Seconds before the first start: kFirstDelayMin plus up to
    // kFirstDelaySpread more.
    static constexpr float kFirstDelayMin = 3.0f;
    static constexpr float kFirstDelaySpread = 5.0f;
    // Restart intervals are drawn from kMinInterval up to maxInterval.
    static constexpr float kMinInterval = 20.0f;

    // The episode picks the effect; the first delay takes one draw of the
    // shared random sequence.
    TDMapFX(const math::Point2<float>& position, int episode, TDMap* map);

    // Game seconds of play.
    void update(float dt);
    // Starts the effect once in the map's ambient effects; an episode without
    // an effect, or an effect the effects file lacks, starts nothing.
    void spawnFX();

    std::wstring effectName;
    math::Point2<float> position;
    // The effect loops and is started once; else it plays once per start.
    bool looping = true;
    float firstDelay = 0.0f;
    float maxInterval = 0.0f;
    // The current restart interval; 0 until the first restart, so a
    // once-playing effect starts a second time right after its first.
    float interval = 0.0f;
    // Since creation or since the last start.
    float timer = 0.0f;
    bool started = false;

private:
    TDMap* map;
};

class TDMapFXs
{
public:
    explicit TDMapFXs(TDMap* map);
    // Deletes the effects; what they started stays in the ambient effects.
    ~TDMapFXs();
    TDMapFXs(const TDMapFXs&) = delete;
    TDMapFXs& operator=(const TDMapFXs&) = delete;

    // One effect per image of the container's folder "fx", in its order, for
    // the map's current episode.
    void load2(file::ImageContainer* container);
    void update(float dt);
    // Deletes every effect.
    void reset();

    // Owned, in marker order.
    std::vector<TDMapFX*> effects;

    // The scenery's folder of effect markers.
    static const wchar_t* const kMarkerFolder;

private:
    TDMap* map;
};
