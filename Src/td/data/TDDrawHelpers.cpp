/*
 * Holds stateless helpers for geometry and for turning container records into images, layers and
 * frame entries. The container helpers build on each other: extractInfo finds the record and
 * reports a miss, extractImageFromContainer makes an image from it, and setupLayer and uniqueFrame
 * use both to fill a layer or a new entry.
 */
#include "td/data/TDDrawHelpers.h"

#include "td/data/GameImage.h"
#include "td/data/TDFrameEntry.h"

#include "base/ImageInfo.h"
#include "base/MissRecorder.h"
#include "file/ImageContainer.h"
#include "layer/ImageLayer.h"
#include "layer/Layer.h"
#include "math/Point3.h"
#include "math/Random.h"
#include "render/Image.h"

#include "math/MathLib.h"

namespace {

// The game's own degrees-to-radians factor for ring points.
constexpr float kPi = 3.1415927f;
constexpr float kFullTurnDegrees = 360.0f;

} // namespace

math::Point2<float> pictureSize(const TDFrameEntry* entry)
{
    if (entry == nullptr)
        return math::Point2<float>(0.0f, 0.0f);
    if (entry->image != nullptr)
        return math::Point2<float>(static_cast<float>(entry->image->GetWidth()),
                                   static_cast<float>(entry->image->GetHeight()));
    return math::Point2<float>(entry->rect.width, entry->rect.height);
}

// Strictly less, as the standard sorts require: two equal orders must compare false both ways.
// Neither pointer may be null.
bool compareOrder(const TDFrameEntry* a, const TDFrameEntry* b)
{
    return a->order < b->order;
}

std::pair<float, float> getBounds(const std::vector<TDFrameEntry*>& entries)
{
    // Starting from 0 gives (0, 0) for an empty list and for entries lying wholly at negative
    // coordinates. Entries spanning x 10 to 50 and 30 to 40 give a right edge of 50.
    float right = 0.0f;
    float bottom = 0.0f;
    for (const TDFrameEntry* entry : entries) {
        const float x = entry->rect.x + entry->rect.width;
        const float y = entry->rect.y + entry->rect.height;
        if (x > right)
            right = x;
        if (y > bottom)
            bottom = y;
    }
    return {right, bottom};
}

float clampToFloat(float a, float b)
{
    return b < a ? b : a;
}

float clampFromZero(float x)
{
    return x < 0.0f ? 0.0f : x;
}

math::Point2<float> generatePoint(const math::Point2<float>& centre, float outer, float inner)
{
    // Kept as two statements so that the order of the draws is fixed; swapping them would change
    // the points a given random sequence yields.
    const float u1 = math::RandomUnit(0);
    const float u2 = math::RandomUnit(0);
    const float angle = u1 * kFullTurnDegrees * kPi / 180.0f;
    // Linear between the radii: draws of 0.25 and 0.5 with radii 100 and 50 give a quarter turn
    // and radius 75, so the point is centre + (0, 75).
    const float radius = (outer - inner) * u2 + inner;
    return math::Point2<float>(centre.x + math::Cos(angle) * radius, centre.y + math::Sin(angle) * radius);
}

// At t = 0.5 the weights are 0.25, 0.5 and 0.25, so x values 0, 10 and 0 give 5. The curve starts
// at the first point for t = 0 and ends at the third for t = 1.
math::Point2<float> calcBezier(float x0, float y0, float x1, float y1, float x2, float y2, float t)
{
    const float s = 1.0f - t;
    return math::Point2<float>(s * s * x0 + 2.0f * t * s * x1 + t * t * x2,
                               s * s * y0 + 2.0f * t * s * y1 + t * t * y2);
}

// Turns back by 90 degrees: 90 becomes 0 and 0 becomes 270. Input from 0 up to 360 stays in that
// range; other input is not wrapped, so 450 gives 360.
float convertAngle2(float degrees)
{
    return degrees >= 90.0f ? degrees - 90.0f : degrees + 270.0f;
}

void removeLayer(layer::Layer* child)
{
    if (child == nullptr)
        return;
    layer::Layer* parent = child->GetParent();
    if (parent == nullptr || parent->GetLayers().empty())
        return;
    parent->RemoveLayer(child);
}

const base::ImageInfo* extractInfo(file::ImageContainer* container, const std::wstring& name)
{
    const base::ImageInfo* info = container != nullptr ? container->GetImageInfo(name) : nullptr;
    if (info == nullptr)
        base::RecordMiss(base::MissKind::Layer, (container != nullptr ? container->GetAbsolutPath() : L"") + name);
    return info;
}

render::Image* extractImageFromContainer(file::ImageContainer* container, const std::wstring& name)
{
    const base::ImageInfo* info = extractInfo(container, name);
    if (info == nullptr)
        return nullptr;
    // The record's own name, so that the container resolves atlas placement.
    return td::GetImage(info->mName, container);
}

void setupLayer(layer::ImageLayer* layer, file::ImageContainer* container, const std::wstring& name,
                const math::Point2<float>& origin)
{
    // Looked up before anything is changed, so a missing record cannot clear the layer's image.
    // The miss is recorded even when the layer is null.
    const base::ImageInfo* info = extractInfo(container, name);
    if (layer == nullptr || info == nullptr)
        return;
    layer->SetImage(extractImageFromContainer(container, name), true);
    // A record at (120, 80) with origin (100, 50) puts the layer at (20, 30).
    const math::Point3 at(info->mPixelRect.x - origin.x, info->mPixelRect.y - origin.y, 0.0f);
    // Compared within the engine's tolerance, so that an unchanged place
    // does not mark the transform changed.
    if (layer->GetPosition() != at)
        layer->SetPosition(at);
}

TDFrameEntry* uniqueFrame(file::ImageContainer* container, const std::wstring& name)
{
    const base::ImageInfo* info = extractInfo(container, name);
    if (info == nullptr)
        return nullptr;
    TDFrameEntry* entry = new TDFrameEntry;
    entry->rect = info->mPixelRect;
    entry->order = info->mIndex;
    entry->name = info->mName;
    // May be null although the record exists; the entry is still returned, and pictureSize then
    // falls back to its rect.
    entry->image = extractImageFromContainer(container, name);
    entry->ownsImage = true;
    entry->visible = true;
    return entry;
}
