/*
 * Plays one group of a folder's images as a looping animation and draws the current one around a
 * point. The constructor fetches the shared resource, reads the pivot and looks up the group. Time
 * moves only in update; calcFrame turns it into an entry with its placement, and render draws that
 * entry.
 */
#include "td/data/TDAnimatedFrame.h"

#include "td/data/TDDrawHelpers.h"
#include "td/data/TDFrameEntry.h"
#include "td/data/TDResources.h"
#include "td/data/UnitResource.h"

#include "base/StringConvert.h"
#include "math/MathLib.h"
#include "render/DrawImageParam.h"
#include "render/Graphics.h"

namespace {

constexpr char kPivotGroup[] = "s_point";
constexpr char kRootGroup[] = "";

std::string GroupName(const std::wstring& group)
{
    return group.empty() ? std::string(kRootGroup) : base::WStringToString(group, base::SE_UTF8);
}

} // namespace

TDAnimatedFrame::TDAnimatedFrame(const std::wstring& folderPath, const std::wstring& groupName)
    : group(groupName), folder(folderPath)
{
    if (TDResources::sm_pInstance == nullptr)
        TDResources::sm_pInstance = new TDResources;
    resource = TDResources::sm_pInstance->loadFile(folderPath);
    const std::vector<TDFrameEntry*>* anchors = resource != nullptr ? resource->getGroup(kPivotGroup) : nullptr;
    // Only the first anchor counts, and only its position; without one the pivot stays at (50,
    // 30).
    if (anchors != nullptr && !anchors->empty())
        pivot = math::Point2<float>(anchors->front()->rect.x, anchors->front()->rect.y);
    // Found without telling the miss recorder: playedGroup tells it at use.
    if (resource != nullptr) {
        const auto found = resource->groups.find(GroupName(group));
        if (found != resource->groups.end())
            played = &found->second;
    }
}

const std::vector<TDFrameEntry*>* TDAnimatedFrame::playedGroup() const
{
    if (played != nullptr)
        return played;
    // A missing group is asked for again each time, for the miss recorder.
    return resource != nullptr ? resource->getGroup(GroupName(group)) : nullptr;
}

void TDAnimatedFrame::update(float dt)
{
    time += dt;
    const std::vector<TDFrameEntry*>* entries = playedGroup();
    const float count = entries != nullptr ? float(entries->size()) : 0.0f;
    // Three entries at 30 fps last 0.1 s. With no entries the length is 0, so the time drops
    // straight back to 0.
    if (time >= count * (1.0f / fps))
        time = 0.0f;
}

TDFrameEntry* TDAnimatedFrame::calcFrame(const math::Point2<float>& point, float angleDegrees)
{
    const std::vector<TDFrameEntry*>* entries = playedGroup();
    if (entries == nullptr || entries->empty())
        return nullptr;
    // Relies on the empty check above: size() is unsigned, so 0 - 1 would wrap to a huge number.
    const std::size_t last = entries->size() - 1;
    // Limited in float first: a long time would not fit the integer.
    const float position = math::Floor(time * fps);
    std::size_t index = 0;
    // At 30 fps a time of 0.05 s gives 1.5, floored to entry 1. Times past the end hold the last
    // entry, negative ones the first.
    if (position >= float(last))
        index = last;
    else if (position > 0.0f)
        index = std::size_t(position);
    TDFrameEntry* entry = (*entries)[index];
    const std::pair<float, float> bounds = getBounds(*entries);
    math::Transform2D& t = entry->transform;
    t.Reset();
    t.RotateDeg(angleDegrees);
    t.Translate(entry->rect.width / 2.0f, entry->rect.height / 2.0f);
    t.Translate(entry->rect.x, entry->rect.y);
    t.Translate(-bounds.first / 2.0f, -bounds.second / 2.0f);
    // The halves of the bounds cancel out, leaving the image's centre at rect position + half size
    // - pivot + point. With rect (10, 20, 40, 20), pivot (50, 30) and point (200, 100) the centre
    // lands on (180, 100).
    t.Translate(bounds.first / 2.0f - pivot.x + point.x, bounds.second / 2.0f - pivot.y + point.y);
    return entry;
}

void TDAnimatedFrame::render(render::Graphics* graphics, const math::Point2<float>& point, float angleDegrees)
{
    const TDFrameEntry* entry = calcFrame(point, angleDegrees);
    if (entry == nullptr || entry->image == nullptr || graphics == nullptr)
        return;
    auto draw = graphics->DrawImage(entry->image);
    // The transform places the image's centre, not its corner, so the alignment must match.
    draw->mAlignX = render::DrawImageParam::ALIGN_CENTER;
    draw->mAlignY = render::DrawImageParam::ALIGN_CENTER;
    draw.Transform(entry->transform);
}
