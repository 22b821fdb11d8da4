/*
 * Manages the heap buffer behind the bit array, where a count of 0 goes with a null buffer, so the
 * fills and copies here test for one of them first.
 */
#include "base/BitContainer.h"

#include <cstring>

namespace base {

BitContainer::BitContainer(unsigned count)
    : mBits(count ? new unsigned char[GetBufferSize(count)] : nullptr)
    , mCount(count)
{
}

BitContainer::BitContainer(unsigned count, bool value)
    : BitContainer(count)
{
    if (mBits != nullptr)
        std::memset(mBits, value ? 0xFF : 0x00, GetBufferSize(count));
}

BitContainer::BitContainer(const BitContainer& other)
    : BitContainer(other.mCount)
{
    if (mBits != nullptr)
        std::memcpy(mBits, other.mBits, GetBufferSize(mCount));
}

BitContainer& BitContainer::operator=(const BitContainer& other)
{
    // Without this test, self-assignment would free the very bytes it is about to copy.
    if (this == &other)
        return *this;
    delete[] mBits;
    mBits = nullptr;
    mCount = other.mCount;
    if (mCount > 0) {
        mBits = new unsigned char[GetBufferSize(mCount)];
        std::memcpy(mBits, other.mBits, GetBufferSize(mCount));
    }
    return *this;
}

BitContainer::~BitContainer()
{
    delete[] mBits;
}

void BitContainer::Resize(unsigned count, bool keep)
{
    if (count == 0) {
        delete[] mBits;
        mBits = nullptr;
        mCount = 0;
        return;
    }
    unsigned char* bits = new unsigned char[GetBufferSize(count)];
    // Whole bytes are copied: growing from 10 bits to 20 copies 2 of the 3 new bytes, so bits 10
    // to 15 take whatever the old last byte held.
    if (keep && mCount > 0 && mBits != nullptr)
        std::memcpy(bits, mBits, GetBufferSize(mCount < count ? mCount : count));
    delete[] mBits;
    mBits = bits;
    mCount = count;
}

} // namespace base
