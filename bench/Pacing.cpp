#include "Pacing.h"

#include "render/OpenGL/RenderOSX.h"

#include <cstdlib>

bool SetPacing(render::RenderOSX& renderer, const std::string& text)
{
    if (text == "off") {
        renderer.SetPacing(0, renderer.GetPacingDepth());
        return true;
    }
    char* end = nullptr;
    const unsigned long primitives = std::strtoul(text.c_str(), &end, 10);
    unsigned long depth = render::RenderOSX::kPacingDepth;
    if (end == text.c_str() || primitives == 0)
        return false;
    if (*end == ':') {
        const char* from = end + 1;
        depth = std::strtoul(from, &end, 10);
        if (end == from || depth < 1 || depth > render::RenderOSX::kMaxPacingDepth)
            return false;
    }
    if (*end != '\0')
        return false;
    renderer.SetPacing(unsigned(primitives), unsigned(depth));
    return true;
}

std::string DescribePacing(const render::RenderOSX& renderer)
{
    if (!renderer.PacesReplay())
        return "not (not llvmpipe)";
    if (renderer.GetPacingPrimitives() == 0)
        return "off";
    return "every " + std::to_string(renderer.GetPacingPrimitives()) + " primitives, depth " +
           std::to_string(renderer.GetPacingDepth());
}
