#pragma once
// Something that can be set to a point in time.
#include "base/ZUResultEnum.h"

namespace animation {

class Anim
{
public:
    virtual ~Anim() = default;
    // t in seconds.
    virtual ZUResultEnum SetTime(float t) = 0;
};

} // namespace animation
