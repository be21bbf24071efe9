#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/TextMeasurer.h"

#include "radclone/core/MemoryMap.h"
#include "radclone/core/ModelConstants.h"
#include "radclone/core/ModelRules.h"
#include "radclone/core/cmcClnFile.h"
#include "radclone/model/ImageRules.h"
#include "radclone/model/SheetFactory.h"
#include "radclone/model/iuiTree.h"
#include "tests/radclone/model/CodecRig.h"
#include "tests/support/TestSupport.h"

// What a save does to what was typed: the value goes in through the cell, the image is saved as
// radclone saves it (the model rules, then the clone file) and opened again, and the cell and
// the bytes are compared with values worked out by hand from the radio's memory layout.

using testing_support::CodecRig;

namespace {

class SaveRig : public CodecRig {
public:
    explicit SaveRig(uint8_t type) : CodecRig(type), pmr_(type == 1) {
        tmpl.SetSize(model::kImageSize);
        tmpl.Assign(image);
    }
    void SaveAndReload() {
        imagerules::PrepareImage(image, tmpl, pmr_);
        cmcClnFile file(overlay, dialogs);
        model::PrepareCloneFile(file, &image);
        ASSERT_EQ(file.Save(dir.File("radio.cln"), model::RangeTable(model::kRangeFileSave)), 0);
        image.Fill(0);
        ASSERT_EQ(file.Load(dir.File("radio.cln"), nullptr), 0);
    }
    uint8_t Byte(int32_t a) const { return image.GetByte(a); }
    // The channel n in use, simplex on freq.
    void UseChannel(int32_t n, const char* freq) { Type("CT_Mch", "CL_Mch_FreqR", n, freq); }
    static int32_t Channel(int32_t n, int32_t byte) { return memmap::kChannels + memmap::kChannelSize * n + byte; }

    cmcEeprom tmpl;
    testing_support::TempDir dir;
    testing_support::ScriptedDialogs dialogs;

private:
    bool pmr_;
};

}  // namespace

// Keys store their function 0..15 (15 none); functions 0..5 keep /H or /L in bits 5..7 of
// 0x0156, which the radio takes only with bits 1..3 set for a key of that pair.
TEST(SaveRulesTest, KeyAssignmentsKeepTheirOptionAcrossASave) {
    struct Case {
        const char* label;
        int32_t function;
        int32_t option;  // 'h', 'l' or 0
        const char* shown;
        uint8_t keyOptions;  // 0x0156 after the save; every other key of the blank image is Monitor (0)
    };
    const Case cases[] = {
        {"CL_KDisp_Key_Conv_LeftUp", 0, 'h', "Monitor /H", 0x22},
        {"CL_KDisp_Key_Conv_P1", 1, 'h', "Scan /H", 0x46},
        {"CL_KDisp_Key_Conv_P3", 5, 'h', "Scrambler /H", 0x8A},
        {"CL_KDisp_Key_Conv_LeftDn", 3, 'l', "Lock /L", 0x02},
        {"CL_KDisp_Key_Conv_P0", 7, 0, "Reset", 0x02},
        // The only key of the pair 1/4 is a trunking key: its /H stays all the same.
        {"CL_KDisp_Key_SmTr_P2", 4, 'h', "Talk around /H", 0x46},
    };
    for (uint8_t type : {0, 1}) {
        for (const Case& c : cases) {
            SaveRig rig(type);
            rig.Choose("CT_Null", c.label, 0, "Flex0", c.function);
            if (c.option) rig.Key("CT_Null", c.label, 0, c.option);
            ASSERT_EQ(rig.Show("CT_Null", c.label), c.shown) << c.label << " as typed";
            rig.SaveAndReload();
            EXPECT_EQ(rig.Show("CT_Null", c.label), c.shown) << c.label << " after the save, type " << int(type);
            EXPECT_EQ(rig.Byte(memmap::kKeyOptions), c.keyOptions) << c.label;
        }
    }
}

// 0x0154 bit 6: an external PTT or foot switch key has a function; 0x0152 bit 0: a key has none.
TEST(SaveRulesTest, ExternalPttAndUnassignedKeyFlags) {
    struct Case {
        int32_t conv, trunk;  // functions of CL_Exp_EpttFtsw_C and _S
        bool extPtt, someNone;
    };
    const Case cases[] = {{15, 15, false, true}, {15, 0, true, true}, {0, 15, true, true}, {0, 0, true, false}};
    for (const Case& c : cases) {
        SaveRig rig(0);
        rig.Choose("CT_Null", "CL_Exp_EpttFtsw_C", 0, "Flex0", c.conv);
        rig.Choose("CT_Null", "CL_Exp_EpttFtsw_S", 0, "Flex0", c.trunk);
        rig.SaveAndReload();
        EXPECT_EQ(rig.Byte(memmap::kDerivedFlags0154) >> 6 & 1, c.extPtt) << c.conv << "/" << c.trunk;
        EXPECT_EQ(rig.Byte(memmap::kDerivedFlags0152) & 1, c.someNone) << c.conv << "/" << c.trunk;
        EXPECT_EQ(rig.Show("CT_Null", "CL_Exp_EpttFtsw_C"), c.conv == 15 ? "None" : "Monitor /L");
    }
}

// The radio shows bytes 3..7 of a channel's name; bytes 0..2 are the template's after a save.
TEST(SaveRulesTest, ChannelNamesAreTheFiveCharactersTheRadioShows) {
    for (uint8_t type : {0, 1}) {
        SaveRig rig(type);
        rig.UseChannel(4, "146.52");
        rig.image.SetBlock(SaveRig::Channel(4, 0), reinterpret_cast<const uint8_t*>("ABCDEFGH"), 8);
        EXPECT_EQ(rig.Show("CT_Mch", "CL_Mch_Text", 4), "DEFGH");
        rig.Type("CT_Mch", "CL_Mch_Text", 4, "SIMPX");
        std::vector<uint8_t> name(8);
        rig.image.GetBlock(SaveRig::Channel(4, 0), name.data(), 8);
        EXPECT_EQ(std::string(name.begin(), name.end()), "ABCSIMPX") << "typing leaves bytes 0..2 alone";
        rig.Type("CT_Mch", "CL_Mch_Text", 4, "LONGER NAME");
        EXPECT_EQ(rig.Show("CT_Mch", "CL_Mch_Text", 4), "LONGE");
        rig.Type("CT_Mch", "CL_Mch_Text", 4, "SIMPX");
        rig.SaveAndReload();
        rig.image.GetBlock(SaveRig::Channel(4, 0), name.data(), 8);
        EXPECT_EQ(std::string(name.begin(), name.end()), "   SIMPX") << "type " << int(type);
        EXPECT_EQ(rig.Show("CT_Mch", "CL_Mch_Text", 4), "SIMPX");
        EXPECT_EQ(rig.Byte(SaveRig::Channel(4, 20)) & 0x20, 0x20) << "the name-present bit";
    }
}

// What the radio derives from a channel and a code: Dup and DupEna for a simplex channel, the
// LMR receive-code bits, the PMR forms 7..9 and the 5-tone beep under the beep ringer.
TEST(SaveRulesTest, DerivedChannelAndCodeBits) {
    {
        SaveRig rig(1);
        rig.UseChannel(5, "446.00625");  // TX follows: simplex
        rig.UseChannel(6, "446.00625");
        rig.Type("CT_Mch", "CL_Mch_FreqT", 6, "446.1");
        rig.SaveAndReload();
        EXPECT_EQ(rig.Byte(SaveRig::Channel(5, 20)) & 0xC0, 0xC0) << "Dup and DupEna of a simplex channel";
        EXPECT_EQ(rig.Byte(SaveRig::Channel(6, 20)) & 0xC0, 0x00);
        EXPECT_EQ(rig.Byte(SaveRig::Channel(7, 20)) & 0xC0, 0x00) << "a channel not in use";
    }
    {
        SaveRig rig(0);
        rig.UseChannel(2, "146.52");
        rig.UseChannel(3, "146.52");
        rig.Key("CT_Mch", "CL_Mch_RxCNo2", 2, '3');
        rig.SaveAndReload();
        EXPECT_EQ(rig.Show("CT_Mch", "CL_Mch_RxCNo2", 2), "__3_______");
        EXPECT_EQ(rig.Byte(SaveRig::Channel(2, 21)) & 0x01, 0x01) << "CH mute with a receive code";
        EXPECT_EQ(rig.Byte(SaveRig::Channel(2, 22)) & 0x0C, 0x0C) << "Call and PTT with a receive code";
        EXPECT_EQ(rig.Byte(SaveRig::Channel(3, 21)) & 0x01, 0x00);
        EXPECT_EQ(rig.Byte(SaveRig::Channel(3, 22)) & 0x0C, 0x00);
        rig.Key("CT_Mch", "CL_Mch_RxCNo2", 2, '3');
        rig.SaveAndReload();
        EXPECT_EQ(rig.Byte(SaveRig::Channel(2, 21)) & 0x01, 0x00) << "cleared with the code";
        EXPECT_EQ(rig.Byte(SaveRig::Channel(2, 22)) & 0x0C, 0x00);
    }
    // Forms 7, 8 and 9 (EIA, Natel, CCIR 2) take the repeater code byte and the ID code's L flag
    // from the template; form 6 (CCIR) keeps them.
    for (int32_t form : {6, 7, 8, 9}) {
        SaveRig rig(1);
        rig.UseChannel(0, "446.00625");
        rig.Choose("CT_Mch", "CL_Mch_Form", 0, "Flex0", form);
        rig.Choose("CT_Mch", "CL_Mch_Rpt_L", 0, "Flex0", 1);
        rig.Choose("CT_Mch", "CL_Mch_Id_L", 0, "Flex0", 1);
        rig.SaveAndReload();
        const bool keeps = form == 6;
        EXPECT_EQ(rig.Byte(SaveRig::Channel(0, 27)) & 0x80, keeps ? 0x80 : 0x00) << "form " << form;
        EXPECT_EQ(rig.Byte(SaveRig::Channel(0, 29)) & 0x80, keeps ? 0x80 : 0x00) << "form " << form;
    }
    for (bool ringer : {false, true}) {
        SaveRig rig(1);
        rig.Choose("CT_RX_Code", "CL_5TRx_Beep", 1, "Flex0", 2);
        rig.Choose("CT_RX_Code", "CL_5TRx_BeepRinger", 1, "Flex0", ringer ? 1 : 0);
        rig.SaveAndReload();
        // Record 1 of the 17-byte codes at 0x167A: byte 14 bits 2..0.
        EXPECT_EQ(rig.Byte(memmap::kRxCodes + memmap::kRxCodeSize + 14) & 0x07, ringer ? 0 : 2);
    }
}

// A custom character's pattern is a decimal number or "0x" and hexadecimal digits; anything
// else is refused, keeps the pattern and says why.
TEST(SaveRulesTest, MalformedCustomCharacterPatternsAreRefused) {
    SaveRig rig(0);
    rig.Type("CT_CEdit", "CL_CEdit", 3, "4660");
    ASSERT_EQ(rig.Byte(memmap::kCustomChars + 6), 0x12);
    ASSERT_EQ(rig.Byte(memmap::kCustomChars + 7), 0x34);
    for (const char* typed : {"x", "0x", "12a", "70000", "", "0x1G", "-5"}) {
        rig.status.clear();
        const std::vector<uint8_t> before = rig.Bytes();
        rig.Type("CT_CEdit", "CL_CEdit", 3, typed);
        EXPECT_EQ(rig.Bytes(), before) << '"' << typed << '"';
        ASSERT_EQ(rig.status.size(), 1u) << '"' << typed << '"';
        EXPECT_EQ(rig.status[0].rfind("Not taken: ", 0), 0u) << rig.status[0];
        EXPECT_EQ(rig.Show("CT_CEdit", "CL_CEdit", 3), "4660");
    }
    rig.Type("CT_CEdit", "CL_CEdit", 3, "0x12ab");
    EXPECT_EQ(rig.Show("CT_CEdit", "CL_CEdit", 3), "4779");
    rig.SaveAndReload();
    EXPECT_EQ(rig.Show("CT_CEdit", "CL_CEdit", 3), "4779");
}

// The smaller number rules, each with the reason a refusal gives.
TEST(SaveRulesTest, TimersAndWholeNumbers) {
    struct Case {
        const char* label;
        const char* typed;
        const char* shown;   // after a save
        const char* reason;  // nullptr: taken
    };
    const Case cases[] = {
        // (seconds + 0.0005) * 1000: the half thousandth rounds up.
        {"CL_Exp_ScanTimer_Fast", "0.0015", "  0.002", nullptr},
        {"CL_Exp_ScanTimer_Fast", "0.1235", "  0.124", nullptr},
        {"CL_Exp_ScanTimer_Fast", "0.1234", "  0.123", nullptr},
        {"CL_Comm_Tot_Timer", "off", nullptr, "Not taken: this timer has no OFF setting."},
        {"CL_SetM_SqlLev", "12.7", nullptr, "Not taken: this setting takes a whole number."},
        {"CL_SetM_SqlLev", "12.", "12", nullptr},
    };
    for (const Case& c : cases) {
        SaveRig rig(0);
        const std::string was = rig.Show("CT_Null", c.label);
        const std::vector<uint8_t> before = rig.Bytes();
        rig.Type("CT_Null", c.label, 0, c.typed);
        if (c.reason) {
            EXPECT_EQ(rig.Bytes(), before) << c.label << " " << c.typed;
            ASSERT_EQ(rig.status.size(), 1u) << c.label << " " << c.typed;
            EXPECT_EQ(rig.status[0], c.reason);
            EXPECT_EQ(rig.Show("CT_Null", c.label), was);
            continue;
        }
        rig.SaveAndReload();
        EXPECT_EQ(rig.Show("CT_Null", c.label), c.shown) << c.label << " " << c.typed;
    }
}

namespace {

struct Cell {
    std::string category, label;
    int32_t index;
};

// Every bound cell of the sheets of the tree of a model type.
std::vector<Cell> TreeCells(CodecRig& rig, bool pmr) {
    datSheetEnv env;
    env.image = &rig.image;
    env.pmrSelected = pmr;
    env.codec = rig.cells.AsCodec();
    platform::FixedWidthTextMeasurer measurer;
    std::vector<Cell> cells;
    for (const std::string& d :
         iuiTree::SheetDescriptors(rig.overlay, rig.overlay.GetText("GI_Tree_Main", pmr ? 1 : 0), pmr, false)) {
        auto sheet = CreateSheet(d, rig.overlay, measurer, env);
        sheet->Build();
        for (int32_t r = 0; r < sheet->RowCount(); ++r) {
            for (int32_t c = 0; c < sheet->ColCount(); ++c) {
                const cmcCellCapsule& k = sheet->CapsuleAt(c, r);
                if (k.label == kNoLabel || k.category == kNoCategory || !k.IsSelectable()) continue;
                cells.push_back({CategoryName(k.category), LabelName(k.label), k.index});
            }
        }
    }
    return cells;
}

// README's table "What a save or a write changes": the bits a save may change in an image that
// came from the template, written out from the table's rows.
std::map<int32_t, uint8_t> SaveMayChange(bool pmr) {
    std::map<int32_t, uint8_t> m;
    auto range = [&](int32_t first, int32_t last) {
        for (int32_t a = first; a <= last; ++a) m[a] = 0xFF;
    };
    range(0x006C, 0x0074);
    range(0x0116, 0x0116);
    range(0x0119, 0x011A);
    range(0x0120, 0x0127);
    m[0x0152] = 0x01;
    m[0x0154] = 0x60;
    m[0x0156] = 0xEE;
    range(0x0190, 0x019F);
    range(0x01C0, 0x01DF);
    m[0x1735] = 0xFF;
    for (int32_t n = 0; n < 128; ++n) {
        const int32_t ch = 0x04BA + 32 * n;
        m[ch + 20] = 0xE0;
        if (!pmr) {
            m[ch + 21] = 0x01;
            m[ch + 22] = 0x0C;
        } else {
            m[ch + 27] = 0xFF;
            m[ch + 29] = 0x80;
        }
    }
    if (pmr) {
        for (int32_t n = 0; n < 11; ++n) m[0x167A + 17 * n + 14] = 0x07;
    }
    return m;
}

}  // namespace

// Images edited at random through the sheets' cells, then saved: every changed bit is one that
// README's table lists, and every cell shows after the save what it showed before (but for the
// rules that take a value back: forms 7..9 and the beep under the beep ringer).
TEST(SaveRulesTest, ASaveChangesOnlyWhatTheReadmeTableLists) {
    const std::vector<std::string> texts = {"146.52", "446.00625", "5", "12", "off", "ABC",  "S%10X", "023i", "255",
                                            "0.5",    "99",        "1", "0",  "3",   "Talk", "Lock",  "12*#A"};
    const std::vector<int32_t> keys = {cmcCellObj::kSpace, cmcCellObj::kBackspace, 'h', 'l', '1', '3', 'o'};
    const std::map<std::string, int> takenBack = {
        {"CL_Mch_Rpt_C", 1}, {"CL_Mch_Rpt_L", 1}, {"CL_Mch_Id_L", 1}, {"CL_5TRx_Beep", 1}};
    for (uint8_t type : {0, 1}) {
        for (unsigned seed = 1; seed <= 6; ++seed) {
            SaveRig rig(type);
            const std::vector<Cell> cells = TreeCells(rig, type == 1);
            ASSERT_GT(cells.size(), 100u);
            std::mt19937 random(seed);
            auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
            // Channels in use first, so that their cells take keys.
            for (int32_t n = 0; n < 12; ++n) rig.UseChannel(static_cast<int32_t>(pick(128)), "446.00625");
            for (int op = 0; op < 150; ++op) {
                const Cell& c = cells[pick(cells.size())];
                switch (pick(3)) {
                    case 0:
                        rig.Key(c.category.c_str(), c.label.c_str(), c.index, keys[pick(keys.size())]);
                        break;
                    case 1:
                        rig.Type(c.category.c_str(), c.label.c_str(), c.index, texts[pick(texts.size())]);
                        break;
                    default:
                        rig.Choose(c.category.c_str(), c.label.c_str(), c.index, "Flex0",
                                   static_cast<int32_t>(pick(16)));
                        break;
                }
            }
            std::vector<std::string> shown;
            for (const Cell& c : cells) shown.push_back(rig.Show(c.category.c_str(), c.label.c_str(), c.index));
            const std::vector<uint8_t> before = rig.Bytes();
            rig.SaveAndReload();
            const std::vector<uint8_t> after = rig.Bytes();
            const std::map<int32_t, uint8_t> may = SaveMayChange(type == 1);
            for (int32_t a = 0; a < static_cast<int32_t>(after.size()); ++a) {
                const uint8_t diff = before[static_cast<size_t>(a)] ^ after[static_cast<size_t>(a)];
                const auto it = may.find(a);
                EXPECT_EQ(diff & ~(it == may.end() ? 0 : it->second), 0)
                    << "type " << int(type) << " seed " << seed << ": byte 0x" << std::hex << a << " changed "
                    << int(before[static_cast<size_t>(a)]) << " -> " << int(after[static_cast<size_t>(a)]);
            }
            for (size_t i = 0; i < cells.size(); ++i) {
                const Cell& c = cells[i];
                if (takenBack.count(c.label)) continue;
                EXPECT_EQ(rig.Show(c.category.c_str(), c.label.c_str(), c.index), shown[i])
                    << c.category << "." << c.label << "[" << c.index << "] type " << int(type) << " seed " << seed;
            }
            // A saved image saved again stays as it is.
            cmcEeprom again;
            again.SetSize(rig.image.GetSize());
            again.Assign(rig.image);
            imagerules::PrepareImage(again, rig.tmpl, type == 1);
            EXPECT_TRUE(again.Equals(rig.image)) << "type " << int(type) << " seed " << seed;
        }
    }
}
