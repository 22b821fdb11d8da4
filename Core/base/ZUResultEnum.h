#pragma once
// The engine's result code. It stays a plain int so that codes pass through
// unchanged between int-returning steps and callbacks; 0 is success, any
// other value a failure (mostly 1). Mouse callbacks also answer 2: pass on.
typedef int ZUResultEnum;

enum : int
{
    ZU_OK = 0,
    ZU_FAIL = 1,
};
