/*
 * Checks the cmcEeprom byte image: SetSize allocates and zeroes it, byte and block access are
 * bounds-checked, and Assign, Equals and Fill act on the whole image. It also covers the free
 * nibble helpers, and checks that an out-of-range byte access ends the process with exit code 3.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "radclone/core/cmcEeprom.h"

namespace {

// Each address a gets the low byte of a * 7 + 3, so address 1 holds 10 and address 37 holds 262 -
// 256 = 6, which makes any zeroing easy to see.
cmcEeprom& Pattern(cmcEeprom& e, int32_t size) {
    e.SetSize(size);
    for (int32_t a = 0; a < size; ++a) e.SetByte(a, static_cast<uint8_t>(a * 7 + 3));
    return e;
}

}  // namespace

TEST(cmcEeprom, SetSizeClearsEvenWhenTheSizeStays) {
    cmcEeprom e;
    EXPECT_EQ(e.GetSize(), 0);
    EXPECT_EQ(e.Buffer(), nullptr);
    Pattern(e, 8192);
    // Resizing to the same size still zeroes every byte.
    e.SetSize(8192);
    for (int32_t a = 0; a < 8192; ++a) ASSERT_EQ(e.GetByte(a), 0) << a;
    // A negative size acts as zero: there is no buffer and no address is valid.
    e.SetSize(-5);
    EXPECT_EQ(e.GetSize(), 0);
    EXPECT_EQ(e.Buffer(), nullptr);
    EXPECT_FALSE(e.IsValidAddress(0));
}

TEST(cmcEeprom, BlockCopiesOnlyWhollyInside) {
    const uint8_t src[4] = {1, 2, 3, 4};
    // A block is copied only when it lies wholly inside the image. For example, 8188+4 ends
    // exactly at 8192 and is copied, while 8190+4 would reach 8194 and is refused whole.
    struct Case {
        int32_t a, n;
        bool copies;
    } cases[] = {
        {8188, 4, true},  {8190, 4, false}, {-1, 4, false},  {0, 0, false},         {0, -1, false},
        {8192, 1, false}, {0, 4, true},     {8191, 1, true}, {1, INT32_MAX, false},  // would overflow a + n
    };
    for (const auto& c : cases) {
        cmcEeprom e;
        e.SetSize(8192);
        uint8_t big[1] = {9};
        // The INT32_MAX case passes a one-byte source, so nothing may be read from it.
        e.SetBlock(c.a, c.n == INT32_MAX ? big : src, c.n);
        bool changed = false;
        for (int32_t a = 0; a < 8192; ++a) changed |= e.GetByte(a) != 0;
        EXPECT_EQ(changed, c.copies) << c.a << "+" << c.n;
        if (c.copies) {
            EXPECT_EQ(e.GetByte(c.a + c.n - 1), src[c.n - 1]);
        }

        uint8_t dst[4] = {0xEE, 0xEE, 0xEE, 0xEE};
        // GetBlock is asked for zero bytes in the INT32_MAX case, so dst cannot be overrun.
        e.GetBlock(c.a, dst, c.n == INT32_MAX ? 0 : c.n);
        EXPECT_EQ(dst[0] != 0xEE, c.copies && c.n != INT32_MAX) << c.a << "+" << c.n;
    }
}

TEST(cmcEeprom, AssignAndEquals) {
    cmcEeprom a, b, empty1, empty2;
    EXPECT_TRUE(empty1.Equals(empty2));
    Pattern(a, 100);
    b.Assign(a);
    EXPECT_TRUE(b.Equals(a));
    b.SetByte(50, static_cast<uint8_t>(b.GetByte(50) + 1));
    EXPECT_FALSE(b.Equals(a));
    EXPECT_FALSE(a.Equals(empty1));
    // Assigning an image to itself keeps its size and bytes.
    b.Assign(b);
    EXPECT_EQ(b.GetSize(), 100);
    a.Fill(0x5A);
    EXPECT_EQ(a.GetByte(99), 0x5A);
}

TEST(cmcEeprom, Nibbles) {
    uint8_t bytes[2] = {0xA5, 0x00};
    // Nibble 0 is the high half of byte 0 and nibble 1 its low half, so nibble 3 is the low half
    // of byte 1.
    EXPECT_EQ(GetNibble(bytes, 0), 0xA);
    EXPECT_EQ(GetNibble(bytes, 1), 0x5);
    SetNibble(bytes, 1, 0x3);
    EXPECT_EQ(bytes[0], 0xA3);
    SetNibble(bytes, 0, 0xF7);  // only the low four bits count
    EXPECT_EQ(bytes[0], 0x73);
    SetNibble(bytes, 3, 0xC);
    EXPECT_EQ(bytes[1], 0x0C);
}

TEST(cmcEepromDeathTest, ByteAccessOutsideTheImageIsFatal) {
    cmcEeprom e;
    e.SetSize(16);
    // The message is a regex, so its brackets and dot are escaped.
    EXPECT_EXIT(e.GetByte(16), testing::ExitedWithCode(3), "Out of EEPROM image address \\(GetByte\\)\\.");
    EXPECT_EXIT(e.SetByte(-1, 0), testing::ExitedWithCode(3), "Out of EEPROM image address \\(SetByte\\)\\.");
}
