/*
 * Checks the debug helpers on images whose bytes follow a known formula. CompareLines lists each
 * differing byte of two equal-sized images in address order, or gives one size-mismatch line.
 * EepromCellText and the codec from EepromCodec show sixteen bytes per row beside the row's
 * address. ChangeLine sums up a change by its first and last changed address.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "radclone/app/DebugTools.h"
#include "radclone/core/cmcEeprom.h"
#include "radclone/sheet/CellNames.h"
#include "radclone/sheet/cmcCellCapsule.h"

namespace {

// Makes image size bytes long, byte a holding a x 7.
const cmcEeprom& Fill(cmcEeprom& image, int32_t size) {
    image.SetSize(size);
    // Byte a keeps the low eight bits of a x 7. So 0x04BA (1210) holds 8470 mod 256 = 0x16, and
    // 0x1DFF (7679) holds 0xF9; these are the old values in the expected lines.
    for (int32_t a = 0; a < size; ++a) image.SetByte(a, static_cast<uint8_t>(a * 7));
    return image;
}

}  // namespace

TEST(DebugCompare, ListsEveryChangedByteInAddressOrder) {
    cmcEeprom base, current;
    Fill(base, 0x2000);
    Fill(current, 0x2000);
    EXPECT_TRUE(debugtools::CompareLines(base, current).empty());
    // The writes go in out of address order, and the listing must still come out sorted.
    current.SetByte(0x1DFF, 0xAB);
    current.SetByte(0x0000, 0x01);
    current.SetByte(0x04BA, 0x00);
    const std::vector<std::string> expected{"0000 : 00 -> 01", "04BA : 16 -> 00", "1DFF : F9 -> AB"};
    EXPECT_EQ(debugtools::CompareLines(base, current), expected);
    // Assign makes the base a copy of the current image, so the next comparison starts from there.
    base.Assign(current);
    EXPECT_TRUE(debugtools::CompareLines(base, current).empty()) << "after a new base nothing is listed";
}

TEST(DebugCompare, ImagesOfDifferentSizeDoNotMatch) {
    const std::vector<std::string> expected{"Not match size !"};
    cmcEeprom a, b;
    EXPECT_EQ(debugtools::CompareLines(Fill(a, 16), Fill(b, 32)), expected);
    EXPECT_EQ(debugtools::CompareLines(Fill(a, 0), Fill(b, 1)), expected);
}

TEST(DebugEeprom, CellsShowAddressesAndBytesOfTheirRow) {
    cmcEeprom image;
    Fill(image, 0x2000);
    struct Case {
        const char* label;
        int32_t row;
        const char* text;
    };
    // Row r covers addresses r x 16 to r x 16 + 15, and the label's last digit is the column: F in
    // row 1 is 0x1F, and 31 x 7 = 0xD9. Row 0x200 starts past the 0x2000 bytes and row -1 lies
    // before them, so both are blank. A label that is no debug column is blank too.
    const Case cases[] = {
        {"CL_EeDebugWin_Adr", 0, "0000"}, {"CL_EeDebugWin_Adr", 0x1FF, "1FF0"}, {"CL_EeDebugWin_0", 0, "00"},
        {"CL_EeDebugWin_1", 0, "07"},     {"CL_EeDebugWin_F", 1, "D9"},         {"CL_EeDebugWin_A", 0x1FF, "D6"},
        {"CL_EeDebugWin_0", 0x200, ""},   {"CL_EeDebugWin_0", -1, ""},          {"CL_Mch_Text", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(debugtools::EepromCellText(image, ResolveLabel(c.label), c.row), c.text) << c.label << " " << c.row;

    // The sheet's codec answers the same and ignores keys.
    CellCodec codec = debugtools::EepromCodec(image);
    cmcCellCapsule cell;
    cell.label = ResolveLabel("CL_EeDebugWin_3");
    // The capsule's index is the row, so column 3 of row 2 is address 0x23, and 35 x 7 = 245 =
    // 0xF5.
    cell.index = 2;
    cmcCellObj r;
    r.capsule = &cell;
    r.command = cmcCellObj::kEnter;
    EXPECT_EQ(codec(r, true), cmcCellObj::kNothing);
    EXPECT_EQ(r.outputText, "F5");
}

TEST(DebugLines, AChangeIsReportedByItsRange) {
    cmcEeprom image;
    Fill(image, 64);
    std::vector<uint8_t> before(image.Buffer(), image.Buffer() + image.GetSize());
    EXPECT_EQ(debugtools::ChangeLine(before, image), "");
    image.SetByte(0x10, 0xEE);
    image.SetByte(0x13, 0xEE);
    // Only 0x10 and 0x13 differ. The range runs from the first to the last changed address, while
    // the count is of changed bytes (2), not the 4 addresses the range spans.
    EXPECT_EQ(debugtools::ChangeLine(before, image), "Changed 0010-0013 (2 bytes)");
}
