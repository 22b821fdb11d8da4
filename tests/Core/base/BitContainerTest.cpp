/*
 * Checks the bit order, sizing and copying of BitContainer by looking at its raw bytes. A
 * container of no bits has a null buffer, and the bits left over in the last byte are part of what
 * is checked.
 */
#include "base/BitContainer.h"

#include <gtest/gtest.h>

namespace {

TEST(BitContainerTest, BufferSizeRoundsUpToWholeBytes)
{
    EXPECT_EQ(base::BitContainer::GetBufferSize(0), 0u);
    EXPECT_EQ(base::BitContainer::GetBufferSize(1), 1u);
    EXPECT_EQ(base::BitContainer::GetBufferSize(8), 1u);
    EXPECT_EQ(base::BitContainer::GetBufferSize(9), 2u);
    EXPECT_EQ(base::BitContainer(0).GetBuffer(), nullptr);
}

// Bit 9 is bit 1 of byte 1, hence 0x02; bits 0 and 7 of byte 0 together make 0x81.
TEST(BitContainerTest, BitsAreLeastSignificantFirst)
{
    base::BitContainer bits(10, false);
    bits.Set(true, 9);
    EXPECT_TRUE(bits.Get(9));
    EXPECT_FALSE(bits.Get(8));
    EXPECT_EQ(bits.GetBuffer()[0], 0x00);
    EXPECT_EQ(bits.GetBuffer()[1], 0x02);
    bits.Set(true, 0);
    bits.Set(true, 7);
    EXPECT_EQ(bits.GetBuffer()[0], 0x81);
    bits.Set(false, 9);
    EXPECT_EQ(bits.GetBuffer()[1], 0x00);
    EXPECT_EQ(bits.GetBuffer()[0], 0x81);

    base::BitContainer full(12, true);
    EXPECT_EQ(full.GetBuffer()[0], 0xFF);
    // The fill covers whole bytes, including the four bits beyond the twelfth.
    EXPECT_EQ(full.GetBuffer()[1], 0xFF);
}

TEST(BitContainerTest, ResizeKeepsTheSharedBytes)
{
    base::BitContainer bits(10, false);
    bits.GetBuffer()[0] = 0x5A;
    bits.GetBuffer()[1] = 0x03;
    bits.Resize(20, true);
    EXPECT_EQ(bits.GetCount(), 20u);
    EXPECT_EQ(bits.GetBuffer()[0], 0x5A);
    // Bits 10 to 15 are new, but they lie in a byte that already existed, so they keep their zeros
    // despite the fill value of true.
    EXPECT_EQ(bits.GetBuffer()[1], 0x03);
    bits.Resize(4, true);
    EXPECT_EQ(bits.GetBuffer()[0], 0x5A);
    bits.Resize(0, true);
    EXPECT_EQ(bits.GetCount(), 0u);
    EXPECT_EQ(bits.GetBuffer(), nullptr);
    bits.Resize(9, true);
    EXPECT_EQ(bits.GetCount(), 9u);
    EXPECT_NE(bits.GetBuffer(), nullptr);
}

TEST(BitContainerTest, CopiesAreIndependent)
{
    base::BitContainer bits(16, false);
    bits.Set(true, 3);
    base::BitContainer copy(bits);
    EXPECT_TRUE(copy.Get(3));
    copy.Set(true, 4);
    EXPECT_FALSE(bits.Get(4));

    base::BitContainer assigned(1, true);
    assigned = bits;
    EXPECT_EQ(assigned.GetCount(), 16u);
    EXPECT_TRUE(assigned.Get(3));
    // Self-assignment must not free the buffer before copying from it.
    assigned = assigned;
    EXPECT_TRUE(assigned.Get(3));
    assigned = base::BitContainer(0);
    EXPECT_EQ(assigned.GetBuffer(), nullptr);
}

} // namespace
