#pragma once
// One emitter drawn at evenly spaced times of its life, side by side: the
// strip starts when the emitter is played and frame k shows it at
// span * (k + 1/2) / frames, the middle of its share of the span. Random
// mode is off, so a strip always comes out the same.
#include <vector>

#include "particles/EffectDefinition.h"
#include "particles/Runtime.h"

namespace render {
class RenderTargetImage;
}

struct StripOptions
{
    int frames = 8;
    int cellWidth = 128;  // pixels of one frame
    int cellHeight = 128;
    double span = 0.0;    // ms the strip covers; 0: the emitter's interval and longest life
    bool hasOrigin = false;
    float originX = 0.0f; // the emitter's start in the cell; default the centre
    float originY = 0.0f;
    float moveX = 0.0f;   // the emitter's travel over the span
    float moveY = 0.0f;
    float direction = 0.0f; // the emitter's direction, degrees
    bool positionMode = false;
    unsigned char background[3] = {20, 22, 28};
};

struct Strip
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb; // rows top to bottom
    std::vector<double> times;      // ms of each frame
    bool drewSomething = false;     // any frame differs from the background
};

// The span of an emitter's strip by default: its interval and the longest
// life of its particles, at least 100 ms and at most 10 s.
double DefaultSpan(const particles::EmitterDefinition& definition);

// Draws the runtime emitter through the particle front end into `target`
// (a render target the size of one cell) frame by frame. False when the
// target cannot be drawn into or read.
bool RenderStrip(render::RenderTargetImage& target, particles::EmitterHandle emitter,
                 const particles::EmitterDefinition& definition, const StripOptions& options, Strip& out);
