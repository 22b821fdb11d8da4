#pragma once
// Reads our XML effects format (docs/particle-effects.md) into definitions.
#include "particles/EffectDefinition.h"

#include <memory>

namespace particles {

// Null when the text is not well-formed XML or its root is not a supported
// "effects" element. Bad values inside take their defaults; an emitter
// without a name is skipped.
std::unique_ptr<EffectsFile> ReadEffectsFile(const char* text);

} // namespace particles
