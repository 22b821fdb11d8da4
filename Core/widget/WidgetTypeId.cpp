/*
 * Builds an id from the parent's id and one new byte, so that a descent test is a masked
 * comparison.
 */
#include "widget/WidgetTypeId.h"

namespace widget {

namespace {

constexpr unsigned kBitsPerLevel = 8;

} // namespace

WidgetTypeId::WidgetTypeId(WidgetTypeId& parent, unsigned)
{
    mDepth = static_cast<uint8_t>(parent.mDepth + 1);
    ++parent.mChildCounter;
    // The second child of a depth 1 type with id 3 gets (2 << 8) | 3 = 0x203.
    const uint32_t n = parent.mChildCounter;
    if (mDepth == 1)
        mId = n;
    else if (mDepth <= kWidgetTypeMaxDepth)
        mId = (n << (kBitsPerLevel * (mDepth - 1))) | parent.mId;
    else
        mId = 0;
}

bool WidgetTypeId::IsDerivedFrom(const WidgetTypeId& base) const
{
    if (base.mDepth > mDepth)
        return false;
    if (base.mDepth == 0)
        return true;
    if (base.mDepth > kWidgetTypeMaxDepth)
        return false;
    const unsigned bits = kBitsPerLevel * base.mDepth;
    // At depth 4 bits is 32, and shifting a 32-bit value that far is undefined, so the full mask
    // is written out.
    const uint32_t mask = bits >= 32 ? 0xffffffffu : ((1u << bits) - 1u);
    return (mId & mask) == (base.mId & mask);
}

} // namespace widget
