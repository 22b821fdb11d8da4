/*
 * Holds the sprites in one owning vector, whose insertion order is also the order of updating and
 * drawing. Sprites leave it when update finds them dead, or through deleteSprite and clear, and
 * are deleted in each case.
 */
#include "td/data/TDSpritesLayer.h"

#include "td/data/TDSprite.h"

#include "base/Owned.h"

TDSpritesLayer::~TDSpritesLayer()
{
    clear();
}

void TDSpritesLayer::addSprite(TDSprite* sprite)
{
    if (sprite != nullptr)
        sprites.push_back(sprite);
}

void TDSpritesLayer::update(float dt)
{
    std::size_t i = 0;
    // An index and a fresh size each turn keep the walk valid even if a sprite's update adds
    // another sprite and the vector reallocates.
    while (i < sprites.size()) {
        TDSprite* sprite = sprites[i];
        sprite->update(dt);
        if (sprite->isAlive()) {
            ++i;
            continue;
        }
        delete sprite;
        sprites.erase(sprites.begin() + std::ptrdiff_t(i));
    }
}

void TDSpritesLayer::render(render::Graphics* graphics)
{
    for (TDSprite* sprite : sprites)
        sprite->render(graphics);
}

void TDSpritesLayer::deleteSprite(TDSprite* sprite)
{
    for (auto it = sprites.begin(); it != sprites.end(); ++it) {
        if (*it == sprite) {
            delete *it;
            sprites.erase(it);
            // The erase has invalidated the iterator, so the loop must not go on.
            return;
        }
    }
}

void TDSpritesLayer::clear()
{
    base::DeleteAll(sprites);
}

void TDSpritesLayer::unlinkEnemy(TDEnemy* enemy)
{
    for (TDSprite* sprite : sprites) {
        if (TDAnimatedSprite* animated = dynamic_cast<TDAnimatedSprite*>(sprite))
            animated->unlinkEnemy(enemy);
    }
}
