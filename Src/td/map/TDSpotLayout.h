#pragma once
// Where the level's scenery puts a build spot's frame and its badges, and
// which pictures they show. The frame of spot i is named "#" + i: the profile
// records bought spots under that name per episode and level, and the
// tutorial highlights a spot by it.
#include "math/Point2.h"
#include "math/Rect.h"

#include <string>
#include <vector>

class TDMapSpot;

namespace td {

// Spot pictures by type, layers of the unit resource kSpotsResource.
constexpr int kSpotPictureCount = 3;
extern const wchar_t* const kSpotsResource;
extern const wchar_t* const kSpotPictures[kSpotPictureCount];
// Every badge frame has this name.
extern const wchar_t* const kBadgeFrameName;
// Draw order of a spot frame: before every scenery layer.
constexpr int kSpotFrameOrder = -1;

// Badges stand in a row, kBadgeSpacing pixels apart, centred kBadgeDrop
// pixels below the spot frame's centre; their depth key lies
// kBadgeSortYOffset below their corner.
constexpr float kBadgeSpacing = 33.0f;
constexpr float kBadgeDrop = 25.0f;
constexpr float kBadgeSortYOffset = 30.0f;

enum ESpotBadge
{
    SB_RADIUS,
    SB_DAMAGE,
    SB_INCOME,
};
// Range and damage badges are layers of kBadgeResource; the income badge is a
// stand-alone image.
extern const wchar_t* const kBadgeResource;
extern const wchar_t* const kRadiusBadgeLayer;
extern const wchar_t* const kDamageBadgeLayer;
extern const wchar_t* const kIncomeBadgeImage;

std::wstring SpotFrameName(int index);

// The picture type the spot frame shows: 0 for a spot the profile records as
// bought, else the spot's own type; a type without a picture shows type 0.
int SpotPictureType(const TDMapSpot& spot, bool owned);

// The picture's size centred on the spot, its corner truncated to whole
// pixels.
math::Rect<float> SpotFrameRect(const math::Point2<float>& spotPos, float width, float height);

// The spot's badges in their order: a multiplier other than 1 shows one, so
// an absent multiplier (read as 0) does too.
std::vector<ESpotBadge> SpotBadges(const TDMapSpot& spot);

// Corner of badge index of count under a spot frame; its x is truncated.
math::Point2<float> BadgeCorner(const math::Rect<float>& spotFrame, int count, int index);

} // namespace td
