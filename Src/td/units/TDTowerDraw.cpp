// Drawing of a tower: the frame of its state, turret direction and time,
// queued for the level's sorted scene or drawn at once for the tower menu,
// and its marks in screen space.
#include "td/units/TDTower.h"

#include "td/data/TDDrawHelpers.h"
#include "td/data/TDFrameEntry.h"
#include "td/data/UnitResource.h"
#include "td/map/TDMap.h"
#include "td/units/TDEnemy.h"
#include "td/units/TDSpecials.h"
#include "td/units/TDUnitProto.h"

#include "math/Transform3D.h"
#include "render/Graphics.h"
#include "render/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A rotating tower's turret frames lie directly in its folder.
constexpr UnitResource::GroupIndex kTurretGroup = UnitResource::kRootGroup;
// The 32 sectors of 11.25 degrees make up the full 360. The turret group is read as consecutive
// runs of kFramesPerDirection frames, one run per direction, so a complete group holds 128
// entries.
constexpr int kDirections = 32;
constexpr int kFramesPerDirection = 4;
// The star badge lies this far right of the tower, the booster mark this
// far above it.
constexpr float kBadgeRight = 15.0f;
constexpr float kBuffMarkRise = 50.0f;

// Null stands for a missing level, a missing resource or a missing group alike, and Clamped
// accepts it, so callers can chain the two without checks.
const std::vector<TDFrameEntry*>* Group(const TDUnitProto* level, UnitResource::GroupIndex name)
{
    if (level == nullptr || level->resource == nullptr)
        return nullptr;
    return level->resource->getGroup(name);
}

// The entry at index of the group, clamped into it; null for an empty or
// missing group.
TDFrameEntry* Clamped(const std::vector<TDFrameEntry*>* group, int index)
{
    if (group == nullptr || group->empty())
        return nullptr;
    // The size is made signed before comparing, so a negative index clamps to 0 instead of turning
    // into a huge unsigned value.
    const int n = static_cast<int>(group->size());
    return (*group)[std::max(0, std::min(index, n - 1))];
}

} // namespace

// Counts whole sectors from 0 and mirrors them: 90 degrees is sector 8 and gives direction 23, 350
// degrees is sector 31 and gives direction 0.
int TDTower::turretDirection(float angle)
{
    const int sector = static_cast<int>(std::floor(angle / kSectorDegrees));
    // Exactly 360 gives sector 32 and a negative angle a sector below 0. Both take direction 31,
    // so the result is always a usable index.
    if (sector < 0 || sector >= kDirections)
        return kDirections - 1;
    return kDirections - 1 - sector;
}

// Also stores directionIndex as a side effect, for rotating levels only. Both drawing paths come
// through here, so the stored direction is as old as the last drawing.
TDFrameEntry* TDTower::chooseFrame(bool queued)
{
    TDUnitProto* level = getCurrentUpgrade(-1);
    if (level == nullptr)
        return nullptr;
    // Whole frames since animTime was 0: at 10 frames a second, 0.25 seconds is frame 2.
    const int f = static_cast<int>(std::floor(level->fps * animTime));
    if (level->rotating) {
        directionIndex = turretDirection(currentAngle);
        const std::vector<TDFrameEntry*>* turret = Group(level, kTurretGroup);
        // Direction 23 starts at entry 92 and owns 92 to 95. Holding the shot frame within 0..3
        // keeps a long shot from running into the next direction's pictures.
        const int first = kFramesPerDirection * directionIndex;
        if (towerState == kFiring)
            return Clamped(turret, first + std::min(std::max(f, 0), kFramesPerDirection - 1));
        return Clamped(turret, first);
    }
    if (towerState == kFiring)
        return Clamped(Group(level, UnitResource::kBlastGroup), f);
    // An index past the end stays on the last blast frame, and f = 0 gives -1, which clamps to the
    // first. When not queued, this state falls through to the idle frames.
    if (towerState == kWaitingForShell && queued)
        return Clamped(Group(level, UnitResource::kBlastGroup), f - 1);
    const std::vector<TDFrameEntry*>* idle = Group(level, UnitResource::kIdleGroup);
    const int n = idle != nullptr ? static_cast<int>(idle->size()) : 0;
    // Unlike the blast, a time past the end shows the first idle frame and not the last. An empty
    // group makes n 0 and ends in null.
    return Clamped(idle, f >= 0 && f <= n - 1 ? f : 0);
}

// Needs a non-null q. The const_cast is there because getCurrentUpgrade is not const: it remembers
// its last answer.
math::Point2<float> TDTower::framePlace(const TDFrameEntry* q, float canvasWidth, float canvasHeight) const
{
    const TDUnitProto* level = const_cast<TDTower*>(this)->getCurrentUpgrade(-1);
    const std::vector<TDFrameEntry*>* base = Group(level, UnitResource::kBaseAnchorGroup);
    // Centre of the frame's rectangle, moved by drawPos. With rect.x 10, width 20 and drawPos.x
    // 100, cx is 120; an anchor at x 30 then gives 90, while a canvas 64 wide without an anchor
    // gives 88.
    const float cx = q->rect.x + q->rect.width / 2.0f + drawPos.x;
    const float cy = q->rect.y + q->rect.height / 2.0f + drawPos.y;
    if (base != nullptr && !base->empty())
        return math::Point2<float>(cx - base->front()->rect.x, cy - base->front()->rect.y);
    return math::Point2<float>(cx - canvasWidth / 2.0f, cy - canvasHeight);
}

void TDTower::render(render::Graphics* graphics)
{
    TDMap* map = TDTower::map();
    if (map == nullptr)
        return;
    const TDFrameEntry* q = chooseFrame(true);
    if (q != nullptr) {
        const math::Point2<float> at = framePlace(q, spriteWidth, spriteHeight);
        // A fresh entry for each drawing; the tower keeps no pointer to it once it is in the
        // queue.
        TDFrameEntry* entry = new TDFrameEntry;
        entry->image = q->image;
        entry->transform.Translate(at.x, at.y);
        entry->color = render::Color(1.0f, 1.0f, 1.0f, fadeAlpha);
        // Sorted by the tower's own position, not by at.y, which shifts with the size of each
        // frame and would change the order during an animation.
        entry->sortY = drawPos.y;
        map->drawQueue.push_back(entry);
    }
    if (targetEnemy != nullptr && map->showTargetLines && graphics != nullptr)
        graphics->DrawLine(towerPos, targetEnemy->pos);
}

void TDTower::renderImmediate(render::Graphics* graphics)
{
    TDMap* map = TDTower::map();
    if (map == nullptr || graphics == nullptr)
        return;
    const TDFrameEntry* q = chooseFrame(false);
    if (q == nullptr || q->image == nullptr)
        return;
    // The canvas of the level's own resource.
    const TDUnitProto* level = getCurrentUpgrade(-1);
    // Width and height are maximised separately over all groups: bounds of 100 by 40 and 60 by 80
    // give a canvas of 100 by 80. It only matters to framePlace when the level has no anchor.
    float w = 0.0f;
    float h = 0.0f;
    if (level != nullptr && level->resource != nullptr) {
        for (const auto& group : level->resource->groups) {
            const std::pair<float, float> bounds = getBounds(group.second);
            w = std::max(w, bounds.first);
            h = std::max(h, bounds.second);
        }
    }
    const math::Point2<float> at = framePlace(q, w, h);
    // graphics will point at the local view, so the old pointer must be put back before this
    // method returns, or it would dangle.
    const math::Transform3D* previous = graphics->mTransform;
    math::Transform3D view;
    view.Scale(map->viewScale, map->viewScale, 1.0f);
    view.Translate(map->viewOffset.x, map->viewOffset.y, 0.0f);
    graphics->mTransform = &view;
    graphics->SetColor(1.0f, 1.0f, 1.0f, fadeAlpha);
    {
        // The inner block ends the life of draw while view is still the current transform.
        auto draw = graphics->DrawImage(q->image);
        draw->mAlignX = render::DrawImageParam::ALIGN_CENTER;
        draw->mAlignY = render::DrawImageParam::ALIGN_CENTER;
        draw.Translate2D(at.x, at.y);
    }
    graphics->mTransform = previous;
}

void TDTower::postRender(render::Graphics* graphics)
{
    TDMap* map = TDTower::map();
    if (map == nullptr || graphics == nullptr)
        return;
    // Only positions go through the view: at scale 2 and offset 10, x 50 lands on 110. The images
    // themselves are not scaled here.
    const auto screen = [map](float x, float y) {
        return math::Point2<float>(x * map->viewScale + map->viewOffset.x, y * map->viewScale + map->viewOffset.y);
    };
    const TDUnitProto* level = getCurrentUpgrade(-1);
    const int stars = level != nullptr ? level->stars : 0;
    // Only levels of one to three stars have a badge.
    if (stars >= 1 && stars <= 3 && map->levelMarks[stars - 1] != nullptr) {
        // The offset is added before the view is applied, so it is in map units: 15 becomes 30 on
        // screen at scale 2.
        const math::Point2<float> at = screen(towerPos.x + kBadgeRight, towerPos.y);
        graphics->DrawImage(map->levelMarks[stars - 1]).Translate2D(at.x, at.y);
    }
    if (towerPickups != nullptr)
        towerPickups->render(graphics);
    if (buffMarked && map->powerBuffImage != nullptr) {
        const math::Point2<float> at = screen(towerPos.x, towerPos.y - kBuffMarkRise);
        auto mark = graphics->DrawImage(map->powerBuffImage);
        mark->mAlignX = render::DrawImageParam::ALIGN_CENTER;
        mark->mAlignY = render::DrawImageParam::ALIGN_CENTER;
        mark.Translate2D(at.x, at.y);
    }
}
