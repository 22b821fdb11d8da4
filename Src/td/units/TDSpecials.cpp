/*
 * Owns a list of pick-ups and passes updates, drawing, state changes and click tests along it in
 * insertion order, deleting those that are no longer alive after an update.
 */
#include "td/units/TDSpecials.h"

#include "base/Owned.h"

#include <cstddef>

TDSpecials::~TDSpecials()
{
    clear();
}

void TDSpecials::update(float dt)
{
    // By index: a pick-up may add another while it updates.
    for (std::size_t i = 0; i < specials.size(); ++i)
        specials[i]->update(dt);
    // Closes the gaps in place: the write position never passes the read position, so of A, B and
    // C with B finished, A and C move to the front and resize drops the leftover slot.
    std::size_t kept = 0;
    for (TDTowerSpecial* special : specials) {
        if (special->specialAlive)
            specials[kept++] = special;
        else
            delete special;
    }
    specials.resize(kept);
}

void TDSpecials::render(render::Graphics* graphics)
{
    for (TDTowerSpecial* special : specials)
        special->render(graphics);
}

bool TDSpecials::isClick(int x, int y) const
{
    return isClickInstance(x, y) != nullptr;
}

TDTowerSpecial* TDSpecials::isClickInstance(int x, int y) const
{
    for (TDTowerSpecial* special : specials) {
        if (special->specialState != TDTowerSpecial::kLying)
            continue;
        const float dx = special->specialPos.x - float(x);
        const float dy = special->specialPos.y - float(y);
        // The limit is about 34.6 units: offsets of 30 and 17 give 1189 and hit, 30 and 18 give
        // 1224 and miss.
        if (dx * dx + dy * dy < kClickDistanceSquared)
            return special;
    }
    return nullptr;
}

void TDSpecials::setStateToAll(int state)
{
    for (TDTowerSpecial* special : specials)
        special->setState(state);
}

void TDSpecials::clear()
{
    base::DeleteAll(specials);
}

void TDSpecials::addSpecial(TDTowerSpecial* special)
{
    if (special != nullptr)
        specials.push_back(special);
}
