// Drawing of an enemy: its frame queued for the level's sorted scene, its
// health bar and developer view drawn after the scene, and the box of the
// frame it was last drawn with.
#include "td/units/TDEnemy.h"

#include "td/Game.h"
#include "td/MainBoard.h"
#include "td/TMobShader.h"
#include "td/data/TDFrameEntry.h"
#include "td/data/UnitResource.h"
#include "td/map/TDMap.h"
#include "td/units/TDUnitProto.h"

#include "base/Format.h"
#include "math/Random.h"
#include "render/Graphics.h"
#include "render/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The single image of a unit without frames is drawn at this scale.
constexpr float kSingleImageScale = 0.5f;
// Where a flyer's shadow lies from its feet: x behind it, y below.
constexpr float kShadowBehind = 5.0f;
constexpr float kShadowBelow = 15.0f;
// The health bar's top is this share of the sprite's height above the feet.
constexpr float kBarRise = 0.75f;
// The bar fades out over its last half second.
constexpr float kBarFadeSeconds = 0.5f;
// The developer view's hit-point text.
constexpr float kHealthTextScale = 0.5f;

const std::vector<TDFrameEntry*>* Group(const TDUnitProto* proto, UnitResource::GroupIndex name)
{
    if (proto == nullptr || proto->resource == nullptr)
        return nullptr;
    return proto->resource->getGroup(name);
}

// The first frame of the root group: the point of the canvas that stands on
// the enemy's position. (0, 0) without one.
math::Point2<float> RootPoint(const TDUnitProto* proto)
{
    const std::vector<TDFrameEntry*>* root = Group(proto, UnitResource::kRootGroup);
    if (root == nullptr || root->empty() || root->front() == nullptr)
        return math::Point2<float>(0.0f, 0.0f);
    return math::Point2<float>(root->front()->rect.x, root->front()->rect.y);
}

// The unit's fill colour, alpha in the top byte, as red, green, blue, alpha.
void SplitColor(std::uint32_t argb, float out[4])
{
    out[0] = static_cast<float>((argb >> 16) & 0xffu) / 255.0f;
    out[1] = static_cast<float>((argb >> 8) & 0xffu) / 255.0f;
    out[2] = static_cast<float>(argb & 0xffu) / 255.0f;
    out[3] = static_cast<float>((argb >> 24) & 0xffu) / 255.0f;
}

} // namespace

void TDEnemy::render(render::Graphics* graphics)
{
    TDMap* map = td::CurrentMap();
    const TDUnitProto* p = getCurrentUpgrade();
    if (mob == nullptr || map == nullptr || p == nullptr || graphics == nullptr)
        return;

    // The group of the state. A fading corpse holds the last death frame;
    // an ice or stone unit held by a beam stands in its walk.
    const bool hard = p->ice || p->stone;
    const std::vector<TDFrameEntry*>* frames = nullptr;
    bool randomDeathFrame = false;
    bool lastFrame = false;
    switch (enemyState) {
    case kWalking: frames = Group(p, UnitResource::kWalkGroup); break;
    case kDying: frames = Group(p, UnitResource::kDeathGroup); break;
    case kSpecial: frames = Group(p, UnitResource::kSpecialGroup); break;
    case kHeld:
        frames = Group(p, hard ? UnitResource::kWalkGroup : UnitResource::kDeathGroup);
        randomDeathFrame = !hard;
        break;
    case kFading:
        frames = Group(p, UnitResource::kDeathGroup);
        lastFrame = true;
        break;
    default: break;
    }
    const int n = frames != nullptr ? static_cast<int>(frames->size()) : 0;
    int index = -1;
    if (n > 0) {
        if (lastFrame) {
            index = n - 1;
        } else if (randomDeathFrame) {
            // A held enemy twitches between its first death frames.
            index = std::min(n - 1, static_cast<int>(math::RandomUnit(0) + 0.5f) + 1);
            animTime = 0.0f;
        } else {
            index = std::min(n - 1, static_cast<int>(std::floor(animTime * p->fps)));
        }
    }
    const float alpha = fadeAlpha * visibility;
    TDFrameEntry* frame = index >= 0 && index < n ? (*frames)[index] : nullptr;
    if (frame == nullptr) {
        render::Image* single = p->resource != nullptr ? p->resource->image : nullptr;
        if (single == nullptr)
            return;
        graphics->SetColor(1.0f, 1.0f, 1.0f, alpha);
        auto draw = graphics->DrawImage(single);
        draw->mAlignX = render::DrawImageParam::ALIGN_CENTER;
        draw->mAlignY = render::DrawImageParam::ALIGN_CENTER;
        draw.Scale2D(kSingleImageScale).Translate2D(drawPos.x, drawPos.y);
        return;
    }
    currentFrame = frame;

    // s mirrors the frame's place in the canvas with the picture.
    const float s = facingLeft ? 1.0f : -1.0f;
    const float w = spriteWidth;
    const float h = spriteHeight;
    const math::Point2<float> root = RootPoint(p);
    const math::Rect<float>& f = frame->rect;
    math::Transform2D transform;
    transform.RotateDeg(deathSpin * s);
    transform.Translate(f.width * -s * 0.5f, f.height * 0.5f);
    transform.Translate(-s * f.x, f.y);
    transform.Translate(w * 0.5f * s, h * -0.5f);
    transform.Translate(drawPos.x - (w * 0.5f - root.x) * s, deathFall + 0.5f * h - root.y + drawPos.y);

    graphics->SetColor(1.0f, 1.0f, 1.0f, alpha);
    const render::Color color(1.0f, 1.0f, 1.0f, alpha);
    TDFrameEntry* entry = new TDFrameEntry;
    entry->shader = Game::mGame->mMobShader.Get();
    SplitColor(p->fillColor, entry->shaderColor);
    entry->image = frame->image;
    entry->transform = transform;
    entry->flipX = facingLeft;
    entry->color = color;
    entry->sortY = drawPos.y;

    if (upperLayer != 0.0f || p->air) {
        if (shadow != nullptr) {
            TDFrameEntry* under = new TDFrameEntry;
            under->image = shadow;
            under->transform.Translate(drawPos.x + (facingLeft ? -kShadowBehind : kShadowBehind),
                                       drawPos.y + kShadowBelow);
            under->flipX = facingLeft;
            under->color = color;
            map->topDrawQueue.push_back(under);
        }
        map->topDrawQueue.push_back(entry);
    } else {
        map->drawQueue.push_back(entry);
    }
}

void TDEnemy::postRender(render::Graphics* graphics)
{
    TDMap* map = td::CurrentMap();
    if (map == nullptr || graphics == nullptr)
        return;
    const float maxHp = getMaxHP();

    if (map->showEnemyHealth) {
        if (Game::mGame->mGameWindow != nullptr && Game::mGame->mGameWindow->mFont32_2)
            graphics->mFont = Game::mGame->mGameWindow->mFont32_2.Get();
        const std::wstring text = base::str_format<wchar_t>(L"%s/%s") % hp % maxHp;
        graphics->WriteString(text).Scale2D(kHealthTextScale).Translate2D(drawPos.x, drawPos.y);
        const Box box = calcAABBox();
        const float left = box.centreX - box.width / 2.0f;
        const float top = box.centreY - box.height / 2.0f;
        graphics->DrawLine(math::Point2<float>(left, top), math::Point2<float>(left + box.width, top));
        graphics->DrawLine(math::Point2<float>(left, top), math::Point2<float>(left, top + box.height));
    }

    if (hp < 0.0f)
        hp = 0.0f;
    render::Image* bar = map->healthBarImage;
    if (bar == nullptr || !(hpBarTime > 0.0f) || hp == maxHp || hp == 0.0f || enemyState == kDying ||
        enemyState == kFading)
        return;
    const float a = hpBarTime < kBarFadeSeconds ? 2.0f * hpBarTime : 1.0f;
    const float x = drawPos.x * map->viewScale + map->viewOffset.x - static_cast<float>(bar->GetWidth()) / 2.0f;
    const float y = drawPos.y * map->viewScale + map->viewOffset.y - kBarRise * spriteHeight * map->viewScale;
    graphics->SetColor(1.0f, 0.0f, 0.0f, a);
    graphics->DrawImage(bar).Translate2D(x, y);
    graphics->SetColor(0.0f, 1.0f, 0.0f, a);
    math::Transform2D part;
    // Healed past its maximum, the green part still ends where the bar does.
    part.Scale(maxHp > 0.0f ? std::min(hp / maxHp, 1.0f) : 0.0f, 1.0f);
    part.Translate(x, y);
    graphics->DrawImage(bar).Transform(part);
}

TDEnemy::Box TDEnemy::calcAABBox() const
{
    Box box;
    box.centreX = drawPos.x;
    box.centreY = drawPos.y;
    if (currentFrame == nullptr)
        return box;
    // The frame's centre as the drawing places it: the canvas is mirrored
    // about the root point when the enemy faces left.
    const math::Point2<float> root = RootPoint(getCurrentUpgrade());
    const math::Rect<float>& f = currentFrame->rect;
    const float a = facingLeft ? -1.0f : 1.0f;
    box.centreX = drawPos.x + a * (f.x + f.width / 2.0f - root.x);
    box.centreY = drawPos.y + deathFall + f.y + f.height / 2.0f - root.y;
    box.width = f.width;
    box.height = f.height;
    return box;
}
