/*
 * Runs a sprite on two clocks: elapsed counts up towards the end of the animation, while delay
 * counts down and holds back both the frame's progress and its drawing. The end only clears alive;
 * deleting the sprite is left to its owner. A linked enemy is read through its pointer at each
 * render, so unlinkEnemy has to run before that enemy is deleted.
 */
#include "td/data/TDSprite.h"

#include "td/CurrentGame.h"
#include "td/data/TDAnimatedFrame.h"
#include "td/data/TDFrameEntry.h"
#include "td/data/UnitResource.h"
#include "td/map/TDMap.h"
#include "td/units/TDEnemy.h"

#include "render/Color.h"
#include "render/Graphics.h"

namespace {

constexpr char kRootGroup[] = "";

} // namespace

TDAnimatedSprite::TDAnimatedSprite(const std::wstring& folder) : frame(new TDAnimatedFrame(folder, L""))
{
    frame->fps = kSpriteFps;
}

TDAnimatedSprite::~TDAnimatedSprite()
{
    delete frame;
}

TDEnemy* TDAnimatedSprite::setLinkPos(TDEnemy* enemy)
{
    if (enemy != nullptr)
        linkedEnemy = enemy;
    return enemy;
}

void TDAnimatedSprite::unlinkEnemy(TDEnemy* enemy)
{
    if (enemy == nullptr || linkedEnemy != enemy)
        return;
    pos = enemy->drawPos;
    linkedEnemy = nullptr;
}

int TDAnimatedSprite::rootFrameCount() const
{
    const std::vector<TDFrameEntry*>* root =
        frame->resource != nullptr ? frame->resource->getGroup(kRootGroup) : nullptr;
    return root != nullptr ? int(root->size()) : 0;
}

float TDAnimatedSprite::duration() const
{
    return float(rootFrameCount()) / frame->fps;
}

void TDAnimatedSprite::update(float dt)
{
    elapsed += dt;
    delay -= dt;
    const float count = float(rootFrameCount());
    const float fps = frame->fps;
    // The end comes one image early: 10 images at 20 fps last 0.5 s, but the test passes once
    // elapsed exceeds 9 / 20 = 0.45 s. With no images the limit is -1, so the first update already
    // ends a sprite that does not loop.
    if (elapsed * fps > count - 1.0f) {
        if (loop != 0) {
            // Takes off the full 0.5 s of that example, not 0.45, so each round still lasts the
            // whole duration.
            elapsed -= count / fps;
            delay = 0.0f;
            frame->update(dt);
            return;
        }
        alive = false;
    }
    if (delay <= 0.0f)
        frame->update(dt);
}

void TDAnimatedSprite::render(render::Graphics* graphics)
{
    if (graphics == nullptr)
        return;
    // With 0.1 s left the alpha is 0.1 / 0.2 = 0.5.
    const float left = duration() - elapsed;
    // Never below 0: the colour is packed into bytes.
    if (left < kFadeSeconds)
        graphics->SetColor(1.0f, 1.0f, 1.0f, left > 0.0f ? left / kFadeSeconds : 0.0f);
    if (delay < 0.0f)
        frame->render(graphics, linkedEnemy != nullptr ? linkedEnemy->drawPos : pos, 0.0f);
    // The colour stays set in graphics, and the fade would otherwise carry over to whatever is
    // drawn next.
    graphics->SetColor(render::Color::White);
}

void TDAnimatedSprite::renderDeferred()
{
    TDMap* map = td::CurrentMap();
    if (map == nullptr)
        return;
    const TDFrameEntry* current = frame->calcFrame(pos, 0.0f);
    if (current == nullptr)
        return;
    // A copy: the queue's entries are deleted after drawing, and the
    // resource's entry must survive that.
    map->drawQueue.push_back(drawCopy(*current));
}
