/*
 * Checks a drawing entry's starting values, who deletes its image, what a copy carries over, and
 * how a button entry reacts to the mouse over time. Image deletion is watched through a use count
 * held by the test, so no real texture is needed. Assignment copies the ownership flag along with
 * the image pointer, while drawCopy returns a copy that does not own the image. For buttons,
 * mouseMove sets the hover state and later update calls move the scale towards that state's
 * target.
 */
#include "td/data/TDFrameEntry.h"

#include "App/OSX/TickSchedule.h"
#include "Resource/ResourceTexture.h"
#include "render/Image.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// An image whose deletion shows in a use count held outside: the count
// starts at 2 (the image's handle and ours) and drops to 1 when the image
// goes, never reaching the 0 that would touch the (absent) resource.
struct CountedImage
{
    int count = 2;
    render::Image* Make()
    {
        render::Image* image = new render::Image;
        // The handle points at count, so this object must outlive the image it made.
        image->mResource = resource::ResPtr<resource::ResourceTexture>(nullptr, &count);
        return image;
    }
    bool Gone() const { return count == 1; }
};

} // namespace

TEST(TDFrameEntry, NewEntryDefaults)
{
    TDFrameEntry e;
    EXPECT_EQ(e.shader, nullptr);
    EXPECT_FALSE(e.ownsImage);
    EXPECT_EQ(e.color, render::Color(1, 1, 1, 1));
    EXPECT_EQ(e.image, nullptr);
    EXPECT_EQ(e.rect, (math::Rect<float>(0, 0, 0, 0)));
    EXPECT_EQ(e.order, 0);
    EXPECT_EQ(e.sortY, 0.0f);
    EXPECT_EQ(e.emitter, nullptr);
    EXPECT_TRUE(e.visible);
    EXPECT_FALSE(e.additive);
    EXPECT_FALSE(e.flipX);
}

TEST(TDFrameEntry, ImageGoesWithTheEntryOnlyWhenOwned)
{
    CountedImage counted;
    render::Image* image = counted.Make();
    {
        // The order matters: the borrowing entry goes first and leaves the image alive for the
        // owning one, which deletes it.
        TDFrameEntry borrowing;
        borrowing.image = image;
    }
    EXPECT_FALSE(counted.Gone());
    {
        TDFrameEntry owning;
        owning.image = image;
        owning.ownsImage = true;
    }
    EXPECT_TRUE(counted.Gone());
}

TEST(TDFrameEntry, AssignmentCopiesEveryFieldAndDrawCopyDisowns)
{
    CountedImage counted;
    // Declared after counted and so destroyed before it: the owned image goes while the count it
    // writes to still exists.
    TDFrameEntry source;
    source.image = counted.Make();
    source.ownsImage = true;
    source.name = L"tower";
    // The rect, order, sort value, flags and colour differ from those of a new entry, so a field
    // the assignment missed would show.
    source.rect = math::Rect<float>(1, 2, 3, 4);
    source.order = 9;
    source.sortY = 55;
    source.flipX = true;
    source.additive = true;
    source.tag = "t";
    source.visible = false;
    source.shaderColor[2] = 0.5f;
    source.color = render::Color(0.1f, 0.2f, 0.3f, 0.4f);
    source.transform.Translate(5, 6);

    TDFrameEntry copy;
    copy = source;
    EXPECT_TRUE(copy.ownsImage);
    EXPECT_EQ(copy.image, source.image);
    EXPECT_EQ(copy.name, L"tower");
    EXPECT_EQ(copy.rect, source.rect);
    EXPECT_EQ(copy.order, 9);
    EXPECT_EQ(copy.sortY, 55.0f);
    EXPECT_TRUE(copy.flipX);
    EXPECT_TRUE(copy.additive);
    EXPECT_EQ(copy.tag, "t");
    EXPECT_FALSE(copy.visible);
    EXPECT_EQ(copy.shaderColor[2], 0.5f);
    EXPECT_EQ(copy.color, source.color);
    // The sum is 5 whichever of the two offsets holds the translation.
    EXPECT_EQ(copy.transform.mOffsetAfter.x + copy.transform.mOffsetBefore.x, 5.0f);
    // The plain copy would delete the image twice; disown it as every copy
    // site must.
    copy.ownsImage = false;

    // The caller owns the returned entry. Deleting it leaves the image alone, which source still
    // owns and deletes at the end of the test.
    std::unique_ptr<TDFrameEntry> queued(drawCopy(source));
    EXPECT_FALSE(queued->ownsImage);
    EXPECT_EQ(queued->image, source.image);
    EXPECT_EQ(queued->name, L"tower");
    queued.reset();
    EXPECT_FALSE(counted.Gone());
}

TEST(TDButtonFrame, HoverOnlyStrictlyInside)
{
    TDButtonFrame b;
    b.rect = math::Rect<float>(10, 20, 100, 50);
    struct Case
    {
        int x, y, hovered;
    };
    // The rect spans 10 to 110 and 20 to 70. (11, 21) and (109, 69) are the outermost whole points
    // that count as inside; a point on one of the four edges does not.
    const Case cases[] = {{50, 40, 1}, {11, 21, 1}, {109, 69, 1}, {10, 40, 0}, {110, 40, 0},
                          {50, 20, 0}, {50, 70, 0}, {0, 0, 0},    {200, 40, 0}};
    for (const Case& c : cases) {
        b.mouseMove(c.x, c.y);
        EXPECT_EQ(b.hovered, c.hovered) << c.x << "," << c.y;
    }
}

TEST(TDButtonFrame, ShrinksInTwoTenthsAndGrowsBackInOneTenth)
{
    TDButtonFrame b;
    b.rect = math::Rect<float>(0, 0, 100, 100);
    b.mouseMove(50, 50);
    const float step = app::kFrameStep;
    // Shrinking by 0.1 takes 0.2 s, or 12 steps, so 6 steps reach 0.95.
    for (int i = 0; i < 6; ++i)
        b.update(step);
    EXPECT_NEAR(b.hoverScale, 1.0f - 0.5f * 0.1f, 1e-5f);
    for (int i = 0; i < 6; ++i)
        b.update(step);
    EXPECT_NEAR(b.hoverScale, 0.9f, 1e-5f);
    // Further updates hold the scale at exactly 0.9, hence the comparison without a tolerance.
    for (int i = 0; i < 60; ++i)
        b.update(step);
    EXPECT_EQ(b.hoverScale, 0.9f);

    b.mouseMove(500, 500);
    // Growing back takes 0.1 s, or 6 steps, so 3 steps regain half.
    for (int i = 0; i < 3; ++i)
        b.update(step);
    EXPECT_NEAR(b.hoverScale, 0.95f, 1e-5f);
    for (int i = 0; i < 3; ++i)
        b.update(step);
    EXPECT_NEAR(b.hoverScale, 1.0f, 1e-5f);
    // Float sums may leave the sixth step just off 1; one more settles on exactly 1.
    b.update(step);
    EXPECT_EQ(b.hoverScale, 1.0f);

    // Any other hover value freezes the scale.
    b.hoverScale = 0.95f;
    b.hovered = 2;
    b.update(step);
    EXPECT_EQ(b.hoverScale, 0.95f);
}
