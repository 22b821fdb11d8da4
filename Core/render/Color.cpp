/*
 * Blends and scales colours channel by channel, writing the result into the object the method is
 * called on.
 */
#include "render/Color.h"

namespace render {

const Color Color::White(1.0f, 1.0f, 1.0f, 1.0f);
const Color Color::Black(0.0f, 0.0f, 0.0f, 1.0f);

void Color::Lerp(const Color& from, const Color& to, float t)
{
    // The clamp keeps both weights within 0 to 1, so an overshooting t gives exactly an end
    // colour.
    if (t < 0.0f)
        t = 0.0f;
    if (t > 1.0f)
        t = 1.0f;
    const float s = 1.0f - t;
    // Each channel is read before it is written, so from or to may be this object.
    r = from.r * s + to.r * t;
    g = from.g * s + to.g * t;
    b = from.b * s + to.b * t;
    a = from.a * s + to.a * t;
}

void Color::Mult(const Color& x, const Color& y)
{
    r = x.r * y.r;
    g = x.g * y.g;
    b = x.b * y.b;
    a = x.a * y.a;
}

void Color::Mult(const Color& x, float s)
{
    r = x.r * s;
    g = x.g * s;
    b = x.b * s;
    a = x.a * s;
}

} // namespace render
