/*
 * Checks the adjustment console's value rules, the parameter text the map builds from an image,
 * and the reading formatter. ConsoleFixture attaches a text list box and an image to a console and
 * adds one titled line with a bar, so a change shows in the line's value, its row or the image
 * byte at its address.
 */
#include <gtest/gtest.h>

#include "radcloneadj/link/clsCmcEeprom.h"
#include "radcloneadj/ops/clsConsole.h"
#include "radcloneadj/ops/clsIndEep_RigL660.h"
#include "radcloneadj/ops/clsIndOp_RigL660.h"
#include "tests/radcloneadj/support/OpsRig.h"

using testing_support::TextListBox;

namespace {

struct ConsoleFixture {
    ConsoleFixture() {
        console.Attach(&rows, nullptr, nullptr, &eep);
        line = console.AddItem();
        console.Title(line, "     Test");
        console.BarExist(line, true);
    }
    TextListBox rows;
    clsCmcEeprom eep;
    clsConsole console;
    int line = 0;
};

}  // namespace

TEST(AdjConsole, StepsClampAndLoopAtEveryBoundary) {
    struct Case {
        int min, max;
        bool loop;
        int start, step, expected;
    } cases[] = {
        {0, 255, false, 253, 5, 255},    {0, 255, false, 255, 1, 255}, {0, 255, false, 2, -5, 0},
        {0, 255, false, 0, -1, 0},       {0, 255, false, 100, 1, 101}, {-128, 127, false, -127, -5, -128},
        {-128, 127, false, 126, 5, 127}, {0, 3, true, 3, 1, 0},        {0, 3, true, 0, -1, 3},
        {0, 3, true, 2, 5, 3},           {0, 3, true, 1, -5, 0},
    };
    // Without looping, a step stops at the bound (253 + 5 gives 255); with looping, a single step
    // past a bound wraps (3 + 1 gives 0), but a larger overshoot lands on the bound (2 + 5 gives
    // 3).
    for (const Case& c : cases) {
        ConsoleFixture f;
        f.console.Min(f.line, c.min);
        f.console.Max(f.line, c.max);
        f.console.LoopVal(f.line, c.loop);
        f.console.Value(f.line, c.start);
        f.console.flgChanged(f.line, false);
        f.console.UpDown(f.line, c.step);
        EXPECT_EQ(f.console.Value(f.line), c.expected) << c.start << " " << c.step;
        // Every step marks the line changed, even 255 + 1, which leaves the value alone.
        EXPECT_TRUE(f.console.At(f.line).flgChanged);
    }
}

TEST(AdjConsole, LimitsPushEachOtherAndTheBarShowsTheValue) {
    ConsoleFixture f;
    f.console.Min(f.line, 20);
    f.console.Value(f.line, 30);
    // A maximum below the minimum drags the minimum down, and the value 30 is clamped to 10.
    f.console.Max(f.line, 10);
    EXPECT_EQ(f.console.At(f.line).Min, 10);
    EXPECT_EQ(f.console.Value(f.line), 10);

    f.console.Min(f.line, 0);
    f.console.Max(f.line, 255);
    f.console.Value(f.line, 0);
    EXPECT_EQ(f.console.BarString(f.line), " [" + std::string(20, '-') + "]");
    f.console.Value(f.line, 255);
    EXPECT_EQ(f.console.BarString(f.line), " [" + std::string(20, '#') + "]");
    f.console.Value(f.line, 128);
    // 128 of 255 is 10.04 of the 20 cells, so ten are filled.
    EXPECT_EQ(f.rows.rows[0], "     Test: 128 [##########----------]");
}

TEST(AdjConsole, NegativeValuesGoIntoTheImageAsTwosComplementAndLinesWithoutAddressWriteNothing) {
    ConsoleFixture f;
    f.console.Min(f.line, -128);
    f.console.Max(f.line, 127);
    f.console.EeAdr(f.line, 68);
    f.console.EeDataSigned(f.line, true);
    // A signed line stores its value's low byte, such as -1 as 0xFF, and ReadFromEe turns it back
    // into the signed value.
    for (auto [value, byte] : {std::pair{-1, 0xFF}, {-128, 0x80}, {127, 0x7F}, {5, 0x05}}) {
        f.console.Value(f.line, value);
        f.console.SendE8(f.line);  // no E8 command: nothing goes out, the image takes the byte
        EXPECT_EQ(f.eep.ReadByte(68), byte) << value;
        f.console.ReadFromEe(f.line);
        EXPECT_EQ(f.console.Value(f.line), value);
    }
    // Address -1 means no image byte, so byte 68 keeps 0x05.
    f.console.EeAdr(f.line, -1);
    f.console.Value(f.line, 9);
    f.console.SendE8(f.line);
    EXPECT_EQ(f.eep.ReadByte(68), 0x05);
}

TEST(AdjParameterMap, ParameterTextAndChannels) {
    clsCmcEeprom eep;
    clsIndEep_RigL660 map(eep, clsIndOp_RigL660::RigL660Op_Table_Txf_TempBorder);
    std::string zero = map.RigL660Eep_DispPara();
    EXPECT_NE(zero.find("                POW HI Level:    0\r\n"), std::string::npos);
    EXPECT_NE(zero.find("              Base Frequency:    0.000MHz\r\n"), std::string::npos);
    EXPECT_NE(zero.find("            REF Area 20:  255\r\n"), std::string::npos);
    // Even an all-zero image gives every line, 110 in all.
    EXPECT_EQ(std::count(zero.begin(), zero.end(), '\n'), 14 + 20 + 4 + 8 + 1 + 21 + 40 + 2);

    // Bytes 68 and 216 show as signed (0xFF as -1, 0x80 as -128); bytes 92 and 93 together hold
    // 0x1194 = 4500, shown as 450.000MHz.
    eep.WriteByte(68, 0xFF);
    eep.WriteByte(92, 0x11);
    eep.WriteByte(93, 0x94);
    eep.WriteByte(216, 0x80);
    std::string text = map.RigL660Eep_DispPara();
    EXPECT_NE(text.find("                BPF T1 Level:   -1\r\n"), std::string::npos);
    EXPECT_NE(text.find("              Base Frequency:  450.000MHz\r\n"), std::string::npos);
    EXPECT_NE(text.find("            REF Slant 0: -128\r\n"), std::string::npos);

    EXPECT_EQ(clsIndEep_RigL660::RigL660Eep_GetChName(0), " 1");
    EXPECT_FALSE(map.RigL660Eep_GetChAppear(0));
    eep.WriteByte(1218, 0x80);  // only the inhibit bit
    EXPECT_TRUE(map.RigL660Eep_GetChAppear(0));
    eep.WriteByte(1218 + 12, 0x01);
    // Byte 1218 + 12 holds the power: 1 shows as 2, 2 as 1 and 3 as 0.
    EXPECT_EQ(map.RigL660Eep_GetChRFPower(0), 2);
    eep.WriteByte(1218 + 12, 0x03);
    EXPECT_EQ(map.RigL660Eep_GetChRFPower(0), 0);
    eep.WriteByte(1218 + 12, 0x02);
    EXPECT_EQ(map.RigL660Eep_GetChRFPower(0), 1);
}

TEST(AdjReadings, LinesShowValueHexAndConvertedValue) {
    // Name, raw value right-aligned to three places, hex with 'h', then the converted value: 128 /
    // 255 × 100 = 50.196 shows as 50.20%.
    EXPECT_EQ(clsIndOp_RigL660::ReadingText(0, 0, 176), "VIN  :176:B0h: 13.80V");
    EXPECT_EQ(clsIndOp_RigL660::ReadingText(0, 1, 173), "TEMPS:173:ADh: 24.81'C");
    // Temperature raw values 0 and 255 print *Error instead of a number.
    EXPECT_EQ(clsIndOp_RigL660::ReadingText(0, 1, 0), "TEMPS:  0:00h:  *Error");
    EXPECT_EQ(clsIndOp_RigL660::ReadingText(0, 1, 255), "TEMPS:255:FFh:  *Error");
    EXPECT_EQ(clsIndOp_RigL660::ReadingText(1, 3, 128), "MOD BAL:128:80h: 50.20%");
}
