/*
 * Implements a drawable image entry, whose own render, mouseMove and update do nothing, and a
 * button version that grows or shrinks under the mouse. For the button, mouseMove sets the hover
 * state, update steps the scale from it, and render draws with that scale.
 */
#include "td/data/TDFrameEntry.h"

#include "base/Owned.h"
#include "render/DrawImageParam.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "td/data/HoverScale.h"

TDFrameEntry::~TDFrameEntry()
{
    base::ResetOwned(image, ownsImage);
}

TDFrameEntry& TDFrameEntry::operator=(const TDFrameEntry& other)
{
    if (this == &other)
        return *this;
    shader = other.shader;
    for (int i = 0; i < 4; ++i)
        shaderColor[i] = other.shaderColor[i];
    // Copied along with the image pointer, so after a plain assignment from an owner both entries
    // claim the image; drawCopy clears the flag for this reason.
    ownsImage = other.ownsImage;
    color = other.color;
    image = other.image;
    name = other.name;
    additive = other.additive;
    flipX = other.flipX;
    rect = other.rect;
    order = other.order;
    transform = other.transform;
    sortY = other.sortY;
    spot = other.spot;
    emitter = other.emitter;
    tag = other.tag;
    visible = other.visible;
    return *this;
}

void TDFrameEntry::render(render::Graphics*, float) {}

void TDFrameEntry::mouseMove(int, int) {}

void TDFrameEntry::update(float) {}

TDFrameEntry* drawCopy(const TDFrameEntry& source)
{
    TDFrameEntry* copy = new TDFrameEntry;
    *copy = source;
    // Leaves the source as the image's owner, so the copy must not be drawn once that image is
    // deleted. The caller owns the copy itself.
    copy->ownsImage = false;
    return copy;
}

void TDButtonFrame::mouseMove(int x, int y)
{
    const float fx = float(x);
    const float fy = float(y);
    // The edges count as outside: with x 10 and width 100, 11 to 109 are over the button, 10 and
    // 110 are not.
    hovered = (rect.x < fx && fx < rect.x + rect.width && rect.y < fy && fy < rect.y + rect.height) ? 1 : 0;
}

void TDButtonFrame::update(float dt)
{
    // Neither over nor off (-1): the scale stays.
    if (hovered == 0 || hovered == 1)
        hoverScale = td::StepHoverScale(hoverScale, hovered == 1, dt);
}

void TDButtonFrame::render(render::Graphics* graphics, float scale)
{
    if (graphics == nullptr)
        return;
    graphics->SetColor(color);
    if (image == nullptr)
        return;
    const float size = hoverScale * scale;
    math::Transform2D place;
    // Scaling comes before the move, so the button grows about its centre: rect (10, 20, 40, 20)
    // stays centred on (30, 30) at any size.
    place.Scale(size, size);
    place.Translate(rect.x + rect.width / 2.0f, rect.y + rect.height / 2.0f);
    auto draw = graphics->DrawImage(image);
    draw->mAlignX = render::DrawImageParam::ALIGN_CENTER;
    draw->mAlignY = render::DrawImageParam::ALIGN_CENTER;
    draw.Transform(place);
}
