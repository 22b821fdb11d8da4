#pragma once
// The map's sprites: advanced, drawn and deleted when they end.
#include <vector>

namespace render {
class Graphics;
}

class TDEnemy;
class TDSprite;

class TDSpritesLayer
{
public:
    TDSpritesLayer() = default;
    // Deletes every sprite, first to last.
    ~TDSpritesLayer();
    TDSpritesLayer(const TDSpritesLayer&) = delete;
    TDSpritesLayer& operator=(const TDSpritesLayer&) = delete;

    // Takes ownership; null is ignored.
    void addSprite(TDSprite* sprite);
    // Each sprite in turn is updated and, when no longer alive, deleted at
    // once; the walk goes on with the sprite that took its place.
    void update(float dt);
    void render(render::Graphics* graphics);
    // Deletes the first element equal to sprite; a stranger changes nothing.
    void deleteSprite(TDSprite* sprite);
    // Deletes every sprite, first to last.
    void clear();
    // Every animated sprite linked to enemy stays where the enemy was drawn
    // and forgets it; called before the enemy is deleted.
    void unlinkEnemy(TDEnemy* enemy);

    // Owned, in insertion order.
    std::vector<TDSprite*> sprites;
};
