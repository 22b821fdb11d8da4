#pragma once
// The one window of a benchmark run. Path B puts SDL's renderer, with a
// context of its own, on the same window; each frame makes its path's
// context current before the clock starts.
#include "ToolWindow.h"

class BenchWindow : public ToolWindow
{
public:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;

    BenchWindow() : ToolWindow("td-bench", kWidth, kHeight, false) {}
};
