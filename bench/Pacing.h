#pragma once
// The benchmarks' --pacing option: "off", or PRIMITIVES[:DEPTH] for the
// OpenGL replay's pacing (render/OpenGL/RenderOSX.h).
#include <string>

namespace render {
class RenderOSX;
}

// False when the text is neither.
bool SetPacing(render::RenderOSX& renderer, const std::string& text);
// As printed: "off", "not (not llvmpipe)", or "every N primitives, depth K".
std::string DescribePacing(const render::RenderOSX& renderer);
