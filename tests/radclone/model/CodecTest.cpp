/*
 * Tests the field codec through CodecRig over the shipped initial images. The checks cover typed
 * text stored and shown back, raster snapping, key handling, range warnings and the display of
 * damaged counts. Hostile input must change only the cell's own bytes, and every label is covered.
 * Each request goes through indActiveCell::Codec with a capsule naming category, label and index.
 * Tests then check the output text and editor fields, the rig's answer code, its status and change
 * counters, and the image bytes. Most tests build a fresh rig, so one test's edits do not reach
 * another.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/TextMeasurer.h"
#include "radclone/model/FreqCodec.h"
#include "radclone/model/ImageBits.h"
#include "radclone/model/SheetFactory.h"
#include "tests/radclone/model/CodecRig.h"
#include "tests/radclone/model/ItemFootprint.h"

using testing_support::CodecRig;

namespace {

// Where a typed value lands: width bytes at address, big-endian.
struct Stored {
    int32_t address;
    int width;
    uint32_t value;
    // Bits outside the mask are left out of the comparison, so flags sharing the bytes do not
    // matter.
    uint32_t mask = 0xFFFFFFFF;
};

// Reads width bytes from address, most significant first, then masks. For example, width 2 at 1226
// with mask 0xE1FF keeps only the tone bits the cases compare.
uint32_t Read(const cmcEeprom& image, const Stored& s) {
    uint32_t v = 0;
    for (int i = 0; i < s.width; ++i) v = v << 8 | image.GetByte(s.address + i);
    return v & s.mask;
}

struct CommitCase {
    const char* category;
    const char* label;
    int32_t index;
    const char* typed;
    const char* shown;  // what the cell shows afterwards
    Stored stored;      // width 0: the image must not change
};

class CodecCommit : public testing::TestWithParam<CommitCase> {};

}  // namespace

// The examples of the codecs, and the clamping of wide input, over the blank PMR image.
TEST_P(CodecCommit, TypedTextIsStoredAndShownBack) {
    const CommitCase& c = GetParam();
    CodecRig rig;
    // Channel cells take values only for a channel in use, so 450 MHz goes in first and its change
    // is not counted. Rejected frequency cases then still show 450.000000.
    if (std::string(c.category) == "CT_Mch") {
        rig.Type("CT_Mch", "CL_Mch_FreqR", c.index, "450");  // the channel in use
        rig.changes = 0;
    }
    const std::vector<uint8_t> before = rig.Bytes();
    cmcCellObj r = rig.Type(c.category, c.label, c.index, c.typed);
    EXPECT_EQ(r.outputText, c.shown);
    EXPECT_EQ(rig.Show(c.category, c.label, c.index), c.shown);
    if (c.stored.width == 0) {
        EXPECT_EQ(rig.Bytes(), before) << "a value that is not taken changes nothing";
        EXPECT_EQ(rig.status.size(), 1u) << "and says why";
        EXPECT_EQ(rig.changes, 0);
    } else {
        // A commit that leaves the stored value as it was may report no change; otherwise it must
        // report exactly one.
        const bool differs = Read(rig.image, c.stored) != c.stored.value || rig.changes > 0;
        EXPECT_EQ(Read(rig.image, c.stored), c.stored.value);
        if (differs) {
            EXPECT_EQ(rig.changes, 1);
        }
    }
}

// Worked values. 023 octal is 19 = 0x13, and the i form adds 0x2000 to the N form's 0x4013; 254
// octal is 0xAC. 12*#A packs its digits as nibbles and pads the last with 0. DTMF memories are 21
// bytes apart, so memory 1's count is at 1041. Texts are cut to 16 characters or padded with
// spaces: "caf" becomes 0x63616620. 5-tone TX codes fill unused nibbles with 0xF. Numbers beyond
// the range clamp: 300 stores 255 and 5000 stores 30000.
INSTANTIATE_TEST_SUITE_P(
    Codecs, CodecCommit,
    testing::Values(
        // Frequencies: the typed digits fix the precision, the raster is 5 or 6.25 kHz.
        CommitCase{"CT_Mch", "CL_Mch_FreqR", 0, "146.52", "146.520000", {1218, 4, 146520000, 0x7FFFFFFF}},
        CommitCase{"CT_Mch", "CL_Mch_FreqR", 0, "146.006", "146.006250", {1218, 4, 146006250, 0x7FFFFFFF}},
        CommitCase{"CT_Mch", "CL_Mch_FreqR", 0, "146.5231", "450.000000", {}},
        CommitCase{"CT_Mch", "CL_Mch_FreqR", 0, "800", "450.000000", {}},
        CommitCase{"CT_Mch", "CL_Mch_FreqR", 0, "MHz", "450.000000", {}},
        // DTCS codes in octal with their polarity; CTCSS by the start of its frequency.
        CommitCase{"CT_Mch", "CL_Mch_CTone_R", 0, "023", "023N", {1226, 2, 0x4013, 0xE1FF}},
        CommitCase{"CT_Mch", "CL_Mch_CTone_R", 0, " 023i ", "023i", {1226, 2, 0x6013, 0xE1FF}},
        CommitCase{"CT_Mch", "CL_Mch_CTone_R", 0, "88.5", "88.5", {1226, 2, 0x0008, 0xE1FF}},
        CommitCase{"CT_Mch", "CL_Mch_CTone_R", 0, "089", "Off", {}},
        CommitCase{"CT_CTone", "CL_CTone_TX", 2, "254", "254N", {704 + 8 + 2, 2, 0x40AC, 0xE1FF}},
        CommitCase{"CT_CTone", "CL_CTone_TX", 2, "254.", "254.1", {704 + 8 + 2, 2, 49, 0xE1FF}},
        // Timers: OFF where allowed, wide numbers clamp to the largest byte.
        CommitCase{"CT_Null", "CL_Comm_Tot_PenaltyTimer", 0, "off", "OFF", {365, 1, 0}},
        CommitCase{"CT_Null", "CL_Comm_Tot_PenaltyTimer", 0, "999999999", "255.000", {365, 1, 255}},
        CommitCase{"CT_Null", "CL_Exp_ScanTimer_Fast", 0, "0.05", "  0.050", {344, 1, 50}},
        CommitCase{"CT_Null", "CL_Comm_Tot_Timer", 0, "off", "  0.000", {}},
        // DTMF: 12*#A is the nibbles 1, 2, 14, 15, 10 and the count 5.
        CommitCase{"CT_DTMF", "CL_Dtmf_Code", 0, "12*#A", "12*#A", {1008, 3, 0x12EFA0}},
        CommitCase{"CT_DTMF", "CL_Dtmf_Code", 1, "12*#A", "12*#A", {1021 + 20, 1, 5}},
        // Numbers and fixed-point numbers clamp to their ranges.
        CommitCase{"CT_Null", "CL_SetM_SqlLev", 0, "300", "255", {274, 1, 255}},
        CommitCase{"CT_UserTone", "CL_UTone_Encode", 0, "885.5", "885.5", {512, 2, 8855}},
        CommitCase{"CT_UserTone", "CL_UTone_Encode", 0, "88.5", "400.0", {512, 2, 4000}},
        CommitCase{"CT_UserTone", "CL_UTone_Encode", 0, "5000", "3000.0", {512, 2, 30000}},
        // Fixed digits pad in front; a single digit is one hex character up to its maximum.
        CommitCase{"CT_Null", "CL_Comm_UserPassword", 0, "12", "0012", {304, 2, 0x0012}},
        CommitCase{"CT_Null", "CL_Comm_DealerPasscode", 0, "12345678", "123456", {306, 3, 0x123456}},
        CommitCase{"CT_Null", "CL_5TTx_SpTone_Repeat", 0, "a", "A", {334, 1, 10}},
        CommitCase{"CT_Null", "CL_5TTx_SpTone_Repeat", 0, "F", "0", {}},
        // Texts are cut to their field.
        CommitCase{"CT_Null",
                   "CL_Comm_CloneComment1",
                   0,
                   "Fleet A radios for the north site",
                   "Fleet A radios f",
                   {448 + 12, 4, 0x6F732066}},
        CommitCase{"CT_Null", "CL_Comm_CloneComment2", 0, "caf\xC3\xA9", "caf", {464, 4, 0x63616620}},
        // A bank's name, from the bank table (its item) or from elsewhere.
        CommitCase{"CT_BankOp", "CL_Mch_BankText", 2, "FIRE", "FIRE", {640 + 16, 4, 0x46495245}},
        CommitCase{"CT_Null", "CL_Mch_BankText", 3, "EMS", "EMS", {640 + 24, 4, 0x454D5320}},
        // Lists take the text of an item; codes the nearest number or off.
        CommitCase{"CT_Null", "CL_Comm_Tot_Beep", 0, "on", "On", {339, 1, 0x10, 0x10}},
        CommitCase{"CT_Null", "CL_Comm_Scrm_SyncCapture", 0, "hi", "High", {309, 1, 0xC0, 0xC0}},
        CommitCase{"CT_Null", "CL_SetM_StnCode", 0, "7", "7", {283, 1, 7}},
        CommitCase{"CT_Null", "CL_SetM_StnCode", 0, "99", "32", {283, 1, 32}},
        // 5-tone codes: G is the group digit, the rest is filled with 15.
        CommitCase{"CT_TX_Code", "CL_5TTx_TxCode", 0, "1234", "1234", {5306 + 8, 4, 0x1234FFFF}},
        CommitCase{"CT_RX_Code", "CL_5TRx_RxCode", 1, "1+3", "1+3", {5771 + 12, 1, 0x40}},
        CommitCase{"CT_RX_Code", "CL_5TRx_Abc", 1, "99", "32", {5771 + 13, 1, 32}}),
    [](const testing::TestParamInfo<CommitCase>& param) { return std::to_string(param.index); });

// SnapToRaster returns the frequency in Hz on the raster, or -1. With wide set, 146006000 and
// 146006200 both go to 146006250, while 146006300 and 146523100 fit no step. Without it, 146003000
// goes to 146003125, and 0 is rejected.
TEST(SnapToRaster, TypedPrecisionDecidesWhatIsOnTheRaster) {
    struct Case {
        int32_t typed;
        bool wide;
        int32_t snapped;
    } cases[] = {
        {146520000, true, 146520000},
        {146006000, true, 146006250},
        {146523100, true, -1},
        {146006200, true, 146006250},
        {146006300, true, -1},
        {146003000, false, 146003125},
        {0, true, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(FreqCodec::SnapToRaster(c.typed, c.wide), c.snapped) << c.typed;
}

// Typing RX on a new channel sets TX equal, shown as "<-". Changing RX while both are equal moves
// TX too, but not once TX differs.
TEST(CodecKeys, ChannelFrequenciesAndTonesStayLinked) {
    CodecRig rig;
    rig.Type("CT_Mch", "CL_Mch_FreqR", 0, "146.52");
    EXPECT_EQ(rig.Show("CT_Mch", "CL_Mch_FreqT", 0), "<-") << "a new channel transmits on its receive frequency";
    rig.Type("CT_Mch", "CL_Mch_FreqR", 0, "147");
    EXPECT_EQ(rig.Show("CT_Mch", "CL_Mch_FreqT", 0), "<-") << "TX follows RX while they are equal";
    rig.Type("CT_Mch", "CL_Mch_FreqT", 0, "147.6");
    rig.Type("CT_Mch", "CL_Mch_FreqR", 0, "147.1");
    EXPECT_EQ(rig.Show("CT_Mch", "CL_Mch_FreqT", 0), "147.600000");
    // '=' on TX opens the editor prefilled with the RX frequency instead of storing it.
    cmcCellObj eq = rig.Key("CT_Mch", "CL_Mch_FreqT", 0, '=');
    EXPECT_EQ(rig.answer, cmcCellObj::kOpenEditor);
    EXPECT_EQ(eq.outputText, "147.100000");

    rig.Type("CT_Mch", "CL_Mch_CTone_R", 0, "023i");
    EXPECT_EQ(rig.Show("CT_Mch", "CL_Mch_CTone_T", 0), "<-");
    // Space flips the polarity on RX and TX together, since TX still shows "<-".
    rig.Key("CT_Mch", "CL_Mch_CTone_R", 0, ' ');
    EXPECT_EQ(rig.Show("CT_Mch", "CL_Mch_CTone_R", 0), "023N") << "Space flips the DTCS polarity";
    EXPECT_EQ(rig.Show("CT_Mch", "CL_Mch_CTone_T", 0), "<-");
    rig.Choose("CT_Mch", "CL_Mch_CTone_R", 0, "FlexDtcs", 52);
    EXPECT_EQ(rig.Show("CT_Mch", "CL_Mch_CTone_R", 0), "Off");
}

TEST(CodecKeys, EditorKeysStartTheEditorWithTheRightText) {
    CodecRig rig;
    rig.Type("CT_Mch", "CL_Mch_FreqR", 0, "146.52");
    struct Case {
        int32_t key;
        const char* text;
        int32_t selStart, selLength;
    } cases[] = {{13, "146.520000", 0, 10}, {256, "146.520000", 0, 10}, {'.', "146.520000", 4, 0}, {'4', "4", 1, 0}};
    for (const Case& c : cases) {
        cmcCellObj r = rig.Key("CT_Mch", "CL_Mch_FreqR", 0, c.key);
        EXPECT_EQ(rig.answer, cmcCellObj::kOpenEditor) << c.key;
        EXPECT_EQ(r.outputText, c.text) << c.key;
        EXPECT_EQ(r.selStart, c.selStart) << c.key;
        EXPECT_EQ(r.selLength, c.selLength) << c.key;
    }
    // A letter the frequency field does not take opens nothing.
    rig.Key("CT_Mch", "CL_Mch_FreqR", 0, 'x');
    EXPECT_EQ(rig.answer, cmcCellObj::kNothing);
}

TEST(CodecKeys, StepKeysWrapAndListsWorkWithoutAWindow) {
    CodecRig rig;
    // Space steps past the largest value, 255, to 0, shown OFF, and Backspace steps from 0 back
    // down to 255.
    rig.Type("CT_Null", "CL_Comm_Tot_PenaltyTimer", 0, "255");
    rig.Key("CT_Null", "CL_Comm_Tot_PenaltyTimer", 0, ' ');
    EXPECT_EQ(rig.Show("CT_Null", "CL_Comm_Tot_PenaltyTimer"), "OFF") << "Space on 255 gives 0";
    rig.Key("CT_Null", "CL_Comm_Tot_PenaltyTimer", 0, 8);
    EXPECT_EQ(rig.image.GetByte(365), 255);

    EXPECT_EQ(rig.Show("CT_Null", "CL_Comm_Scrm_GroupCode"), "1");
    rig.Key("CT_Null", "CL_Comm_Scrm_GroupCode", 0, 13);  // no popup without a window: Enter steps
    EXPECT_EQ(rig.answer, cmcCellObj::kNothing);
    // Enter stepped from 1 to 2, so '+' gives 3; three Backspaces then go to 2, to 1, and wrap to
    // 4.
    rig.Key("CT_Null", "CL_Comm_Scrm_GroupCode", 0, '+');
    EXPECT_EQ(rig.Show("CT_Null", "CL_Comm_Scrm_GroupCode"), "3");
    rig.Key("CT_Null", "CL_Comm_Scrm_GroupCode", 0, 8);
    rig.Key("CT_Null", "CL_Comm_Scrm_GroupCode", 0, 8);
    rig.Key("CT_Null", "CL_Comm_Scrm_GroupCode", 0, 8);
    EXPECT_EQ(rig.Show("CT_Null", "CL_Comm_Scrm_GroupCode"), "4") << "Backspace wraps from the first item";

    // Each digit key sets that digit's flag, so 1 and 3 give 0xA0 in byte 332 above bit 0.
    // Backspace inverts all seven flags.
    for (int32_t key : {'1', '3'}) rig.Key("CT_Null", "CL_5TRx_CompareDigit", 0, key);
    EXPECT_EQ(rig.Show("CT_Null", "CL_5TRx_CompareDigit"), "1_3____");
    EXPECT_EQ(rig.image.GetByte(332) & 0xFE, 0xA0);
    rig.Key("CT_Null", "CL_5TRx_CompareDigit", 0, 8);
    EXPECT_EQ(rig.Show("CT_Null", "CL_5TRx_CompareDigit"), "_2_4567");
}

TEST(CodecKeys, EmptyChannelRowsSendKeysToTheReceiveFrequency) {
    CodecRig rig;
    // Channel 5 is not in use and shows nothing. A key there asks to move to the same channel's
    // receive frequency and repeat the key.
    EXPECT_EQ(rig.Show("CT_Mch", "CL_Mch_Nar", 5), "");
    cmcCellObj r = rig.Key("CT_Mch", "CL_Mch_Nar", 5, '1');
    EXPECT_EQ(r.moveRequest, 1);
    EXPECT_EQ(r.moveLabel, ResolveLabel("CL_Mch_FreqR"));
    EXPECT_EQ(r.moveIndex, 5);
    EXPECT_EQ(r.repeatCommand, '1');
    rig.Type("CT_Mch", "CL_Mch_Nar", 5, "Narrow");
    EXPECT_EQ(rig.changes, 0);
    EXPECT_EQ(rig.status.size(), 1u) << "a value typed into an unused channel says why it was not taken";
}

TEST(CodecKeys, UpsideDownUserToneDecodeRangeIsAWarning) {
    CodecRig rig;
    // The encode check cell starts without a warning on the shipped image.
    EXPECT_FALSE(rig.Run("CT_Null", "CL_Check_User_Tone_Encode", 0, 0, 0).Has(cmcCellObj::kWarningMark));
    // High below low for user tone 3 marks both cells with a warning, not an error, and the check
    // cell warns as well.
    rig.Type("CT_UserTone", "CL_UTone_Dec_High", 3, "1000");
    rig.Type("CT_UserTone", "CL_UTone_Dec_Low", 3, "2000");
    cmcCellObj low = rig.Run("CT_UserTone", "CL_UTone_Dec_Low", 3, 0, 0);
    cmcCellObj high = rig.Run("CT_UserTone", "CL_UTone_Dec_High", 3, 0, 0);
    EXPECT_TRUE(low.Has(cmcCellObj::kWarningMark));
    EXPECT_TRUE(high.Has(cmcCellObj::kWarningMark));
    EXPECT_FALSE(low.Has(cmcCellObj::kErrorMark));
    EXPECT_TRUE(rig.Run("CT_Null", "CL_Check_User_Tone_Encode", 0, 0, 0).Has(cmcCellObj::kWarningMark));
}

TEST(CodecKeys, DamagedCountsAreBoundedWhenShownAndNotRewritten) {
    CodecRig rig;
    rig.image.SetByte(1000 + 20, 200);  // DTMF memory 0 claims 200 digits
    // The count claims 200 digits, but the shown text stops at 24 characters.
    EXPECT_EQ(rig.Show("CT_DTMF", "CL_Dtmf_Code", 0).size(), 24u);
    EXPECT_EQ(rig.image.GetByte(1020), 200) << "showing the cell does not repair the image";
}

// ---------------------------------------------------------------------------------------------
// Hostile input: whatever is typed, only the cell's own bytes may change.

namespace {

// For channel-type cells the allowed bytes come from the item footprint at the index. Global cells
// also list their own byte range, which is allowed in full.
struct HostileCell {
    const char* category;
    const char* label;
    int32_t index;
    int32_t globalFirst = -1;  // for global settings: the bytes the cell owns
    int32_t globalLength = 0;
};

const HostileCell kHostileCells[] = {
    {"CT_Mch", "CL_Mch_FreqR", 0},
    {"CT_Mch", "CL_Mch_FreqT", 0},
    {"CT_Mch", "CL_Mch_CTone_R", 1},
    {"CT_Mch", "CL_Mch_Text", 2},
    {"CT_Mch", "CL_Mch_Nar", 0},
    {"CT_Mch", "CL_Mch_Rpt_C", 0},
    {"CT_Mch", "CL_Mch_Scrm_Code", 0},
    {"CT_Mch", "CL_Mch_FreqR", 127},
    {"CT_DTMF", "CL_Dtmf_Code", 7},
    {"CT_DTMF", "CL_Dtmf_Text", 0},
    {"CT_Scan", "CL_ScanList_Text", 9},
    {"CT_CTone", "CL_CTone_RX", 8},
    {"CT_RX_Code", "CL_5TRx_RxCode", 8},
    {"CT_RX_Code", "CL_5TRx_Abc", 1},
    {"CT_TX_Code", "CL_5TTx_TxCode", 31},
    {"CT_UserTone", "CL_UTone_Dec_Low", 14},
    {"CT_2Tone_Code", "CL_2TTx_Freq_1st", 10},
    {"CT_2Tone_Code", "CL_2T_1st_Period", 10},
    {"CT_Null", "CL_Comm_Tot_Timer", 0, 364, 1},
    {"CT_Null", "CL_Comm_AtResetTimer_A", 0, 368, 1},
    {"CT_Null", "CL_SetM_SqlLev", 0, 274, 1},
    {"CT_Null", "CL_Comm_UserPassword", 0, 304, 2},
    {"CT_Null", "CL_Comm_DealerPasscode", 0, 306, 3},
    {"CT_Null", "CL_5TTx_SpTone_Link2", 0, 335, 1},
    {"CT_Null", "CL_Comm_CloneComment2", 0, 464, 16},
    {"CT_Null", "CL_KDisp_OpeningText", 0, 5949, 8},
    {"CT_Null", "CL_SetM_IdCode", 0, 284, 1},
    {"CT_Null", "CL_Comm_Scrm_Type", 0, 309, 1},
    {"CT_Null", "CL_KDisp_Key_Conv_P0", 0, 378, 1},
};

// Empty and blank text, bare signs, numbers beyond 32 and 64 bits, exponents, dot runs, multibyte
// and control bytes, and 1024-character strings. Also values at the edge of frequency ranges,
// malformed tone codes, and runs of DTMF and 5-tone symbols.
std::vector<std::string> HostileTexts() {
    return {"",
            "   ",
            "-",
            "+",
            "-1",
            "-999999999999",
            "99999999999999999999999999999999",
            "4294967296",
            "2147483648",
            "0",
            "256",
            "1e9",
            "...",
            "0.0000001",
            "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x93\xBB",
            std::string("\0\x01\x7F\xFF", 4),
            std::string(1024, '9'),
            std::string(1024, 'x'),
            std::string(1024, '.'),
            "799.99995",
            "799.999951",
            "0.001",
            "777N",
            "800i",
            "OF",
            "*#*#*#*#*#*#*#*#*#*#*#*#*#*#",
            "+++++++++",
            "GGGGGGGGGG"};
}

}  // namespace

TEST(CodecHostileInput, OnlyTheCellsOwnBytesChange) {
    for (const HostileCell& cell : kHostileCells) {
        // The item kind for the category under model type 1. Its footprint maps each address to
        // the bits the cell may change.
        const int kind = ItemKindOf(ResolveCategory(cell.category), 1);
        testing_support::BitMask allowed = testing_support::Footprint(kind, cell.index);
        for (int32_t a = cell.globalFirst; a >= 0 && a < cell.globalFirst + cell.globalLength; ++a) allowed[a] = 0xFF;
        for (const std::string& text : HostileTexts()) {
            CodecRig rig;
            rig.Type("CT_Mch", "CL_Mch_FreqR", 0, "146.52");  // one channel in use
            const std::vector<uint8_t> before = rig.Bytes();
            cmcCellObj r = rig.Type(cell.category, cell.label, cell.index, text);
            const std::vector<uint8_t> after = rig.Bytes();
            // Any changed bit outside an address's allowed mask fails, and an address missing from
            // the map allows no change.
            for (size_t a = 0; a < after.size(); ++a) {
                auto it = allowed.find(static_cast<int32_t>(a));
                uint8_t mask = it == allowed.end() ? 0 : it->second;
                ASSERT_EQ((before[a] ^ after[a]) & ~mask, 0)
                    << cell.label << " [" << cell.index << "] typed '" << text.substr(0, 40) << "' changed byte " << a;
            }
            // For any input, the shown text stays within 64 characters.
            EXPECT_LE(r.outputText.size(), 64u) << cell.label;
        }
    }
}

TEST(CodecHostileInput, TypedValuesStayInTheirRanges) {
    struct Case {
        const char* category;
        const char* label;
        const char* typed;
        int32_t address;
        int32_t max;
    } cases[] = {
        {"CT_Null", "CL_Comm_Tot_Timer", "99999999999999999999", 364, 255},
        {"CT_Null", "CL_SetM_SqlLev", "4294967296", 274, 255},
        {"CT_Null", "CL_5TTx_SpTone_Repeat", "9", 334, 14},
    };
    // Each typed value lies beyond its field's range: 4294967296 is 2^32, which becomes 0 if cut
    // to 32 bits. The stored byte must land in 1..max, so it has to be clamped rather than
    // wrapped.
    for (const Case& c : cases) {
        CodecRig rig;
        rig.Type(c.category, c.label, 0, c.typed);
        EXPECT_LE(rig.image.GetByte(c.address), c.max) << c.label;
        EXPECT_GT(rig.image.GetByte(c.address), 0) << c.label << ": clamped, never wrapped to 0";
    }
}

// ---------------------------------------------------------------------------------------------
// Every label: the shipped sheets use only served labels, and every served label draws and takes
// keys in every category without a fault.

TEST(CodecLabels, EveryLabelOfTheShippedSheetsIsServed) {
    // Model 1 loads the PMR image and channel sheet, and model 0 loads the LMR ones.
    for (uint8_t model : {0, 1}) {
        CodecRig rig(model);
        datSheetEnv env;
        env.image = &rig.image;
        env.pmrSelected = model == 1;
        env.codec = rig.cells.AsCodec();
        platform::FixedWidthTextMeasurer measurer;
        const std::string bank = model == 1 ? "GI_Sheet_Mch_Pmr" : "GI_Sheet_Mch_Lmr";
        std::set<std::string> unserved;
        int bound = 0;
        // The bank-0 channel sheet and the common sheet. Each bound cell is counted and run once
        // through the sheet's codec.
        for (const std::string& d : {"[St_ChBank]" + bank + ",Bank 0", std::string("[St_Common]GI_Sheet_Common")}) {
            auto sheet = CreateSheet(d, rig.overlay, measurer, env);
            sheet->Build();
            for (int32_t r = 0; r < sheet->RowCount(); ++r) {
                for (int32_t c = 0; c < sheet->ColCount(); ++c) {
                    int32_t label = sheet->CapsuleAt(c, r).label;
                    if (label == kNoLabel) continue;
                    ++bound;
                    // A label neither served nor a placeholder is collected; the test expects
                    // none.
                    if (!rig.cells.Serves(label) && !indActiveCell::IsPlaceholderLabel(label))
                        unserved.insert(LabelName(label));
                    cmcCellObj request;
                    request.capsule = &sheet->CapsuleAt(c, r);
                    request.sheet = sheet.get();
                    sheet->Codec(request, false);
                    if (rig.cells.Serves(label)) {
                        EXPECT_EQ(request.outputText.find("*Yet*"), std::string::npos) << LabelName(label);
                    }
                }
            }
        }
        // A floor, so the check cannot pass by finding almost no cells.
        EXPECT_GT(bound, 40);
        EXPECT_EQ(unserved, std::set<std::string>{}) << "model type " << int(model);
    }
}

TEST(CodecLabels, EveryLabelIsServedOrAPlaceholderAndNoneFaults) {
    CodecRig rig;
    for (int32_t label = 0; label < kLabelCount; ++label) {
        // EXPECT_NE on two bools asks that each label be exactly one of served or placeholder.
        EXPECT_NE(rig.cells.Serves(label), indActiveCell::IsPlaceholderLabel(label)) << LabelName(label);
    }
    // Menu cells are left out: their commands belong to the controller.
    const int32_t firstMenu = ResolveLabel("CL_Menu_File_New"), lastMenu = ResolveLabel("CallSheet");
    for (const char* category : {"CT_Null", "CT_Mch", "CT_CEdit", "CT_DTMF", "CT_Scan", "CT_CTone", "CT_RX_Code",
                                 "CT_TX_Code", "CT_2Tone_Code", "CT_2ToneTX_Common", "CT_UserTone", "CT_BankOp"}) {
        // Each label in each category is run at index 1 with key 0 and then Enter, Space,
        // Backspace, a digit, a letter, '=', '+' and '-', followed by a typed "1". The test only
        // requires that none faults.
        for (int32_t label = 0; label < kLabelCount; ++label) {
            if (label >= firstMenu && label <= lastMenu) continue;
            for (int32_t key : {0, 13, 32, 8, int32_t{'1'}, int32_t{'o'}, int32_t{'='}, int32_t{'+'}, int32_t{'-'}}) {
                rig.Run(category, LabelName(label), 1, cmcCellObj::kCommandInput, key);
            }
            rig.Type(category, LabelName(label), 1, "1");
        }
    }
}
