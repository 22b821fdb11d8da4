#pragma once
// Small functions shared by the units, the map and the windows: a sort
// predicate, list bounds, clamps, a random ring point, a quadratic Bezier
// point, an angle conversion and shortcuts
// over image containers.
#include "math/Point2.h"

#include <string>
#include <utility>
#include <vector>

namespace base {
class ImageInfo;
}
namespace file {
class ImageContainer;
}
namespace layer {
class ImageLayer;
class Layer;
} // namespace layer
namespace render {
class Image;
}

class TDFrameEntry;

// The pixel size of a sprite folder's entry: its image's, or without an
// image (no renderer, as in tools and tests) the size its record gives.
// (0, 0) for null.
math::Point2<float> pictureSize(const TDFrameEntry* entry);
// Ascending order; equal orders keep no particular relative order.
bool compareOrder(const TDFrameEntry* a, const TDFrameEntry* b);
// (largest x + width, largest y + height) over the list, both at least 0.
std::pair<float, float> getBounds(const std::vector<TDFrameEntry*>& entries);
// The smaller of the two.
float clampToFloat(float a, float b);
float clampFromZero(float x);
// A random point of the ring between the radii around centre. Takes two
// draws of the shared random sequence: the angle first, then the radius.
math::Point2<float> generatePoint(const math::Point2<float>& centre, float outer, float inner);
// (x1, y1) is the control point; t is not clamped.
math::Point2<float> calcBezier(float x0, float y0, float x1, float y1, float x2, float y2, float t);
// Degrees: a - 90 from 90 up, a + 270 below.
float convertAngle2(float degrees);
// Detaches the layer from its parent without deleting it; null or an
// orphan is left alone.
void removeLayer(layer::Layer* layer);
// The container's record of that name (the container keeps it); null when
// there is none or no container.
const base::ImageInfo* extractInfo(file::ImageContainer* container, const std::wstring& name);
// A new image of the named record, owned by the caller; null when the
// record is missing or the image cannot be made.
render::Image* extractImageFromContainer(file::ImageContainer* container, const std::wstring& name);
// Gives the layer a new image of the named record (the layer owns it) and
// moves it to the record's position minus origin when it is not there
// already. A missing record leaves the layer as it is.
void setupLayer(layer::ImageLayer* layer, file::ImageContainer* container, const std::wstring& name,
                const math::Point2<float>& origin);
// A new entry owning a new image of the named record, placed and ordered
// like the record; null when the record is missing.
TDFrameEntry* uniqueFrame(file::ImageContainer* container, const std::wstring& name);
