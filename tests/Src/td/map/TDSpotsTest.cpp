/*
 * Covers how a level's build spots and cells are read from XML, and how a spot is then shown.
 * TDSpots turns a list element into TDMapSpot objects, each taking its position from XML
 * attributes and its prices, type and multipliers from child elements. The layout functions work
 * from such a spot or from plain rectangles, with no drawing involved: they choose the picture and
 * the badges and compute where these go. Both helpers drop the XML document before a test looks at
 * the result, so the spots have to hold their own values.
 */
#include "td/map/TDSpots.h"
#include "td/data/TDAttributes.h"
#include "td/map/TDCell.h"
#include "td/map/TDSpotLayout.h"

#include <climits>
#include <gtest/gtest.h>
#include <memory>
#include <tinyxml2.h>

namespace {

// The spots of the root element of the given XML text.
void Load(TDSpots& spots, const char* xml)
{
    tinyxml2::XMLDocument doc;
    // An ASSERT here leaves Load alone; the calling test goes on and fails at its own checks.
    ASSERT_EQ(doc.Parse(xml), tinyxml2::XML_SUCCESS);
    spots.loadFromXML(doc.RootElement());
}

std::unique_ptr<TDMapSpot> Spot(const char* xml)
{
    tinyxml2::XMLDocument doc;
    // ASSERT cannot be used in a function that returns a value, hence EXPECT.
    EXPECT_EQ(doc.Parse(xml), tinyxml2::XML_SUCCESS);
    return std::make_unique<TDMapSpot>(doc.RootElement());
}

} // namespace

TEST(TDSpots, FirstSpotOpensTheListAndEverySiblingAfterItIsASpot)
{
    TDSpots spots;
    // Once the first spot element is found, names no longer matter, so foo becomes a spot too.
    Load(spots, "<spots><spot x='1'/><foo x='2'/><spot x='3'/></spots>");
    ASSERT_EQ(spots.spots.size(), 3u);
    EXPECT_EQ(spots.spots[0]->spotPos.x, 1.0f);
    EXPECT_EQ(spots.spots[1]->spotPos.x, 2.0f);
    EXPECT_EQ(spots.spots[2]->spotPos.x, 3.0f);

    TDSpots later;
    Load(later, "<spots><foo x='1'/><spot x='2'/></spots>");
    // An element in front of the first spot is skipped.
    ASSERT_EQ(later.spots.size(), 1u);
    EXPECT_EQ(later.spots[0]->spotPos.x, 2.0f);
}

TEST(TDSpots, NoSpotsElementOrNoSpotChildGivesNoSpots)
{
    TDSpots spots;
    // A null element is allowed and loads nothing, as a level without spots would give.
    spots.loadFromXML(nullptr);
    Load(spots, "<spots><foo/><bar/></spots>");
    Load(spots, "<spots/>");
    EXPECT_TRUE(spots.spots.empty());
}

TEST(TDSpots, LoadAppendsAndClearEmpties)
{
    TDSpots spots;
    Load(spots, "<spots><spot/></spots>");
    Load(spots, "<spots><spot/><spot/></spots>");
    // One and two spots add up to 3; a caller that wants a fresh list has to call clear() first.
    EXPECT_EQ(spots.spots.size(), 3u);
    spots.clear();
    EXPECT_TRUE(spots.spots.empty());
}

TEST(TDMapSpot, PricesAndTypeAreTruncatedAndFreeOnlyWithoutPrices)
{
    struct Case
    {
        const char* name;
        const char* xml;
        int costGold;
        int costReal;
        int spotType;
        bool isFree;
    };
    // Fractions are cut towards zero before the free check, so a price of 0.9 counts as none,
    // while -2.7 becomes -2 and the spot is not free. Values beyond the int range stop at its
    // ends, and text that is no number reads 0.
    const Case cases[] = {
        {"no children", "<spot/>", 0, 0, 0, true},
        {"gold below 100", "<spot><a name='cost_gold' value='99.9'/></spot>", 99, 0, 0, false},
        {"crystals only", "<spot><a name='cost_real' value='2'/><a name='type' value='1'/></spot>", 0, 2, 1, false},
        {"below one is nothing", "<spot><a name='cost_gold' value='0.9'/><a name='type' value='2.99'/></spot>", 0, 0, 2,
         true},
        {"towards zero", "<spot><a name='cost_gold' value='-2.7'/></spot>", -2, 0, 0, false},
        {"beyond int is clamped", "<spot><a name='cost_gold' value='1e30'/><a name='cost_real' value='-1e30'/></spot>",
         INT_MAX, INT_MIN, 0, false},
        {"not a number", "<spot><a name='cost_gold' value='lots'/></spot>", 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto spot = Spot(c.xml);
        EXPECT_EQ(spot->costGold, c.costGold);
        EXPECT_EQ(spot->costReal, c.costReal);
        EXPECT_EQ(spot->spotType, c.spotType);
        EXPECT_EQ(spot->isFree, c.isFree);
        EXPECT_TRUE(spot->badges.empty());
    }
}

TEST(TDMapSpot, PositionFromAttributesAndTheWholeListKept)
{
    // A number is read as far as it goes, so 12abc gives 12. The second child is named b, not a,
    // and its value is kept all the same.
    const auto spot = Spot("<spot x='400.5' y='12abc'>"
                           "<a name='radius_mult' value='1.5'/><b name='tower_id' value='10000'/></spot>");
    EXPECT_EQ(spot->spotPos.x, 400.5f);
    EXPECT_EQ(spot->spotPos.y, 12.0f);
    EXPECT_EQ(spot->spotAttributes->getFloat("radius_mult"), 1.5f);
    EXPECT_EQ(spot->spotAttributes->getFloat("tower_id"), 10000.0f);
    EXPECT_EQ(spot->spotAttributes->getFloat("income_mult"), 0.0f);
    EXPECT_EQ(spot->radiusMult, 1.5f);

    const auto bare = Spot("<spot y='x'/>");
    EXPECT_EQ(bare->spotPos, math::Point2<float>(0.0f, 0.0f));
    // A missing multiplier reads 0, not a neutral 1, which matters to the badges.
    EXPECT_EQ(bare->radiusMult, 0.0f);
}

TEST(TDSpotLayout, FramesAreNamedAfterTheSpotIndex)
{
    EXPECT_EQ(td::SpotFrameName(0), L"#0");
    EXPECT_EQ(td::SpotFrameName(12), L"#12");
}

TEST(TDSpotLayout, PictureTypeIsTypeZeroWhenBoughtOrWithoutPicture)
{
    struct Case
    {
        int spotType;
        bool owned;
        int picture;
    };
    // Types 0 to 2 have a picture of their own; an owned spot, a type past the end or a negative
    // one falls back to picture 0, so the result can index kSpotPictures.
    const Case cases[] = {
        {0, false, 0}, {1, false, 1}, {2, false, 2}, {2, true, 0}, {1, true, 0}, {3, false, 0}, {-1, false, 0},
    };
    TDMapSpot spot(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spotType);
        spot.spotType = c.spotType;
        EXPECT_EQ(td::SpotPictureType(spot, c.owned), c.picture);
    }
    EXPECT_STREQ(td::kSpotPictures[0], L"spots/s");
    EXPECT_STREQ(td::kSpotPictures[1], L"spots/g");
    EXPECT_STREQ(td::kSpotPictures[2], L"spots/p");
}

TEST(TDSpotLayout, FrameIsCentredOnTheSpotWithItsCornerOnWholePixels)
{
    // Centre minus half the size: 130.5 - 30.5 = 100, and 80 - 20.5 = 59.5, cut to 59. The size
    // stays as given.
    EXPECT_EQ(td::SpotFrameRect(math::Point2<float>(130.5f, 80.0f), 61.0f, 41.0f),
              math::Rect<float>(100.0f, 59.0f, 61.0f, 41.0f));
    EXPECT_EQ(td::SpotFrameRect(math::Point2<float>(10.0f, 5.0f), 30.0f, 20.0f),
              math::Rect<float>(-5.0f, -5.0f, 30.0f, 20.0f));
}

TEST(TDSpotLayout, EveryMultiplierOtherThanOneShowsABadge)
{
    struct Case
    {
        const char* name;
        const char* xml;
        std::vector<td::ESpotBadge> badges;
    };
    // Badges come out in the order radius, damage, income, whatever the order in the XML. An
    // absent multiplier reads 0, which differs from 1, so a bare spot shows all three.
    const Case cases[] = {
        {"absent reads 0", "<spot/>", {td::SB_RADIUS, td::SB_DAMAGE, td::SB_INCOME}},
        {"neutral",
         "<spot><a name='radius_mult' value='1'/><a name='damage_mult' value='1'/>"
         "<a name='income_mult' value='1'/></spot>",
         {}},
        {"no damage added still shows",
         "<spot><a name='income_mult' value='1'/><a name='damage_mult' value='0'/>"
         "<a name='radius_mult' value='1'/></spot>",
         {td::SB_DAMAGE}},
        {"range and income",
         "<spot><a name='income_mult' value='2'/><a name='damage_mult' value='1'/>"
         "<a name='radius_mult' value='1.25'/></spot>",
         {td::SB_RADIUS, td::SB_INCOME}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary spot lives until the end of the whole expression, long enough for the
        // badges to be worked out.
        EXPECT_EQ(td::SpotBadges(*Spot(c.xml)), c.badges);
    }
}

TEST(TDSpotLayout, BadgesStandInACentredRowBelowTheSpot)
{
    // Badges are 33 pixels apart and the row is centred, so two stand 16.5 to either side of 130;
    // x is then cut to whole pixels, 113.5 to 113 and 146.5 to 146.
    const math::Rect<float> frame(100.0f, 50.0f, 60.0f, 40.0f);
    // Centre x 130, row 25 below the centre.
    EXPECT_EQ(td::BadgeCorner(frame, 1, 0), math::Point2<float>(130.0f, 95.0f));
    EXPECT_EQ(td::BadgeCorner(frame, 2, 0).x, 113.0f); // 130 - 16.5
    EXPECT_EQ(td::BadgeCorner(frame, 2, 1).x, 146.0f); // 130 + 16.5
    EXPECT_EQ(td::BadgeCorner(frame, 3, 0).x, 97.0f);
    EXPECT_EQ(td::BadgeCorner(frame, 3, 1).x, 130.0f);
    EXPECT_EQ(td::BadgeCorner(frame, 3, 2).x, 163.0f);
    EXPECT_EQ(td::BadgeCorner(frame, 3, 2).y, 95.0f);
    // Half of 7 is 3.5: x is cut to 3, while y keeps its fraction, 3.5 + 25 = 28.5.
    EXPECT_EQ(td::BadgeCorner(math::Rect<float>(0.0f, 0.0f, 7.0f, 7.0f), 1, 0), math::Point2<float>(3.0f, 28.5f));
}

TEST(TDCell, ReadsWholeCoordinatesAndTheFloorOfItsState)
{
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse("<cell x='12.7' y='-3'><a name='state' value='-0.5'/></cell>"), tinyxml2::XML_SUCCESS);
    const TDCell cell(doc.RootElement());
    EXPECT_EQ(cell.x, 12);
    EXPECT_EQ(cell.y, -3);
    // State is rounded down, unlike the coordinates, which are cut: -0.5 gives -1 where cutting
    // would give 0.
    EXPECT_EQ(cell.state, -1);
    const TDCell empty(nullptr);
    EXPECT_EQ(empty.x, 0);
    EXPECT_EQ(empty.state, 0);
}
