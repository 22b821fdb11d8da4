#pragma once
// Everything both paths draw from, made once per run.
#include "Atlas.h"
#include "BenchFont.h"
#include "BenchParticles.h"

struct BenchAssets
{
    AtlasSet atlas;
    BenchFont font;
    BenchParticles particles;
};
