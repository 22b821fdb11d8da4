/*
 * Keeps a list of markers that share one image and size, looked up once in the constructor, and
 * tests points against them. Adding a marker turns a spawn point into a clamped, whole-pixel
 * anchor; the hit test works out the covered area from that anchor and the stored size on each
 * call.
 */
#include "td/map/TDWaveHints.h"

#include "td/data/TDDrawHelpers.h"
#include "td/data/TDFrameEntry.h"
#include "td/data/TDResources.h"
#include "td/map/TDPoints.h"

#include "base/Log.h"

#include <algorithm>
#include <cmath>

const wchar_t* const TDWaveHints::kHintLayer = L"ui/wave_hint";

namespace {

const wchar_t* const kInterfaceFolder = L"td/ui";

// Towards zero, as the anchor is written to whole pixels.
float Whole(float value)
{
    return std::trunc(value);
}

} // namespace

TDWaveHints::TDWaveHints()
{
    const TDFrameEntry* layer = TDResources::Instance()->getLayerFromResource(kInterfaceFolder, kHintLayer, "");
    if (layer == nullptr) {
        LOG_LINE(L"interface image missing, drawn as nothing: %s in %s") % kHintLayer % kInterfaceFolder;
        return;
    }
    hintImage = layer->image;
    const math::Point2<float> size = pictureSize(layer);
    hintWidth = size.x;
    hintHeight = size.y;
}

TDWaveHints::~TDWaveHints()
{
    clearHints();
}

void TDWaveHints::addHint(const TDPoint* point)
{
    if (point == nullptr)
        return;
    TDFrameEntry* marker = new TDFrameEntry;
    marker->image = hintImage;
    marker->rect.width = hintWidth;
    marker->rect.height = hintHeight;
    // The bound first, so that NaN falls to 0.
    marker->rect.x = Whole(std::min(Whole(std::max(0.0f, point->x)), kMaxAnchorX));
    marker->rect.y = Whole(std::min(Whole(std::max(0.0f, point->y)), kMaxAnchorY));
    markers.push_back(marker);
}

void TDWaveHints::clearHints()
{
    for (TDFrameEntry* marker : markers)
        delete marker;
    // Drops the deleted pointers, so the destructor can follow an earlier call without deleting
    // them twice.
    markers.clear();
}

bool TDWaveHints::isClick(int x, int y) const
{
    const float px = static_cast<float>(x);
    const float py = static_cast<float>(y);
    for (const TDFrameEntry* marker : markers) {
        const float mx = marker->rect.x;
        const float my = marker->rect.y;
        const float w = marker->rect.width;
        const float h = marker->rect.height;
        // An anchor at exactly 512 extends right and counts both edges; further right, both edges
        // are left out, so width 64 at anchor 600 covers 537 to 599.
        const bool across = mx <= kMiddleX ? (mx <= px && px <= mx + w) : (mx - w < px && px < mx);
        if (!across)
            continue;
        if (my - h / 2.0f <= py && py <= my + h / 2.0f)
            return true;
        // Extends the centred band upwards: with anchor 720 and height 40, the 700 to 740 accepted
        // above becomes 680 to 740 in all.
        if (my > kLowAnchorY && my - h <= py && py <= my)
            return true;
    }
    return false;
}
