/*
 * Turns a spot's data into what the scenery draws: the frame's name, picture and place, and the
 * badges with their corners. The functions hold no state, so equal input gives an equal layout.
 */
#include "td/map/TDSpotLayout.h"

#include "td/data/TDAttributes.h"
#include "td/map/TDSpots.h"

#include <algorithm>
#include <cmath>

namespace td {

const wchar_t* const kSpotsResource = L"td/spots";
const wchar_t* const kSpotPictures[kSpotPictureCount] = {L"spots/s", L"spots/g", L"spots/p"};
const wchar_t* const kBadgeFrameName = L"##";
const wchar_t* const kBadgeResource = L"td/ui";
const wchar_t* const kRadiusBadgeLayer = L"ui/radius_boost";
const wchar_t* const kDamageBadgeLayer = L"ui/power_boost";
const wchar_t* const kIncomeBadgeImage = L"td/data/context/small_icons/income";

std::wstring SpotFrameName(int index)
{
    return L"#" + std::to_wstring(index);
}

int SpotPictureType(const TDMapSpot& spot, bool owned)
{
    // Both ends are checked because the type comes unfiltered from the level file and indexes
    // kSpotPictures.
    if (owned || spot.spotType < 0 || spot.spotType >= kSpotPictureCount)
        return 0;
    return spot.spotType;
}

math::Rect<float> SpotFrameRect(const math::Point2<float>& spotPos, float width, float height)
{
    // Only the corner is cut to whole pixels: x 100.5 with width 64 gives 68, while the size stays
    // as given.
    return math::Rect<float>(std::trunc(spotPos.x - width * 0.5f), std::trunc(spotPos.y - height * 0.5f), width,
                             height);
}

std::vector<ESpotBadge> SpotBadges(const TDMapSpot& spot)
{
    std::vector<ESpotBadge> badges;
    // The spot must have its attribute list; it is dereferenced unchecked.
    const TDAttributes& attrs = *spot.spotAttributes;
    if (attrs.getFloat("radius_mult") != 1.0f)
        badges.push_back(SB_RADIUS);
    if (attrs.getFloat("damage_mult") != 1.0f)
        badges.push_back(SB_DAMAGE);
    if (attrs.getFloat("income_mult") != 1.0f)
        badges.push_back(SB_INCOME);
    return badges;
}

math::Point2<float> BadgeCorner(const math::Rect<float>& spotFrame, int count, int index)
{
    // With 3 badges and the frame's centre at x 200 the corners fall at 167, 200 and 233.
    const float gaps = static_cast<float>(std::max(0, count - 1));
    const float x = spotFrame.x + spotFrame.width * 0.5f - gaps * kBadgeSpacing * 0.5f +
                    static_cast<float>(index) * kBadgeSpacing;
    return math::Point2<float>(std::trunc(x), spotFrame.y + spotFrame.height * 0.5f + kBadgeDrop);
}

} // namespace td
