#pragma once
// Self-timed map sprites: the polymorphic base the sprite layer works with,
// and the fire-and-forget animation built on one animated frame (a heal
// flash, a poison bubble, a tower's debuff mark, a spell's after-effects).
#include "math/Point2.h"

#include <string>

namespace render {
class Graphics;
}

class TDAnimatedFrame;
class TDEnemy;

class TDSprite
{
public:
    TDSprite() = default;
    virtual ~TDSprite() = default;
    TDSprite(const TDSprite&) = delete;
    TDSprite& operator=(const TDSprite&) = delete;

    virtual bool isAlive() { return alive; }
    virtual void render(render::Graphics*) {}
    virtual void renderDeferred() {}
    virtual void update(float) {}

    math::Point2<float> pos{0.0f, 0.0f};
    bool alive = true;
    // Seconds since the sprite was made.
    float elapsed = 0.0f;
};

class TDAnimatedSprite : public TDSprite
{
public:
    static constexpr float kSpriteFps = 20.0f;
    // The last seconds of a sprite's animation fade out.
    static constexpr float kFadeSeconds = 0.2f;

    // Plays the folder's own images at kSpriteFps once.
    explicit TDAnimatedSprite(const std::wstring& folder);
    ~TDAnimatedSprite() override;

    // Sets the link; null leaves it as it is. Returns the argument.
    TDEnemy* setLinkPos(TDEnemy* enemy);
    // Drops a link to enemy, keeping the sprite where the enemy was drawn:
    // the enemy is going and must not be reached through the sprite.
    void unlinkEnemy(TDEnemy* enemy);
    // Seconds: the root group's image count over the frame's fps.
    float duration() const;

    void update(float dt) override;
    // Faded over the last kFadeSeconds; drawn only once the delay is over.
    void render(render::Graphics* graphics) override;
    // Queues a copy of the current frame (at pos, angle 0) into the map's
    // ground draw queue, which deletes it after drawing.
    void renderDeferred() override;

    // Owned.
    TDAnimatedFrame* frame = nullptr;
    // 0 or 1: restart at the end instead of dying.
    int loop = 0;
    // Seconds before the sprite shows and its animation starts.
    float delay = 0.0f;
    // Not owned; when set the sprite is drawn at the enemy's drawPos.
    TDEnemy* linkedEnemy = nullptr;

private:
    int rootFrameCount() const;
};
