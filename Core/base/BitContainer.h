#pragma once
// A packed array of bits, least significant bit first: bit i lives in byte
// i >> 3 at position i & 7. Bits past the count in the last byte mean nothing.

namespace base {

class BitContainer
{
public:
    // The bits are not set.
    explicit BitContainer(unsigned count);
    // Every byte 0xFF for true, 0x00 for false.
    BitContainer(unsigned count, bool value);
    BitContainer(const BitContainer& other);
    BitContainer& operator=(const BitContainer& other);
    ~BitContainer();

    // With keep, the bytes that both sizes share stay; the rest is unset.
    void Resize(unsigned count, bool keep);
    // Bytes needed for count bits.
    static unsigned GetBufferSize(unsigned count) { return (count >> 3) + ((count & 7) ? 1u : 0u); }

    // No bounds test: index must be below the count.
    bool Get(unsigned index) const { return (mBits[index >> 3] >> (index & 7)) & 1; }
    void Set(bool value, unsigned index)
    {
        const unsigned char mask = static_cast<unsigned char>(1u << (index & 7));
        if (value)
            mBits[index >> 3] |= mask;
        else
            mBits[index >> 3] &= static_cast<unsigned char>(~mask);
    }

    unsigned GetCount() const { return mCount; }
    unsigned char* GetBuffer() { return mBits; }
    const unsigned char* GetBuffer() const { return mBits; }

private:
    unsigned char* mBits = nullptr;
    unsigned mCount = 0;
};

} // namespace base
