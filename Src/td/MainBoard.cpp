#include "td/MainBoard.h"

#include "render/Color.h"
#include "render/Graphics.h"

namespace {

// A dark green field.
const render::Color kFieldColor(0.12f, 0.30f, 0.16f, 1.0f);

} // namespace

ZUResultEnum MainBoard::PreDraw(render::Graphics* graphics, layer::Layer*)
{
    if (graphics == nullptr)
        return 0;
    const render::Color previous = graphics->mColor;
    graphics->SetColor(kFieldColor);
    graphics->FillRect(GetRect());
    graphics->SetColor(previous);
    return 0;
}
