#pragma once
// What the map's configuration, economy and path code asks of the pieces of
// the game that sit around it: the profile (stars, progress, crystals), the
// head-up display (money and crystal figures) and the level's waves (which
// lanes they need). The level map holds one; until those pieces are joined to
// it the map has none, and every question gets the answer of a new profile
// with no waves.
#include <vector>

struct TDWaveLanes;

class TDMapHooks
{
public:
    virtual ~TDMapHooks() = default;

    // Stars over the level records of one episode, or of all for -1.
    virtual int getOverallStars(int episode) = 0;
    // The furthest unlocked episode and, within it, the highest level index
    // with stars.
    virtual void getMaxEpisodeAndLevel(int& episode, int& level) = 0;
    // Stores the crystal count in the profile (saved at once).
    virtual void setGems(int gems) = 0;

    // The head-up display shows the score counter's figures again.
    virtual void doUpdateMoney() = 0;
    virtual void doUpdateGems() = 0;

    // Appends, in wave order, the start point and mob lanes of every wave of
    // the level being loaded.
    virtual void getWaveLanes(std::vector<TDWaveLanes>& out) = 0;
};
