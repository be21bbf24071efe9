// The shipped overlay against the program: every sheet the tree opens lays out for both model
// types, in normal and in maker mode, over the blank and over a programmed image; every cell is
// served by the field codec (or is a label this radio has no codec for); every selection list a
// codec opens exists and holds the values the codec stores; every key the code names exists, none
// twice; the menu and the toolbar reach every command of the main window.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/TextMeasurer.h"
#include "radclone/model/SheetFactory.h"
#include "radclone/model/iuiTree.h"
#include "radclone/sheet/DefinitionOutline.h"
#include "radclone/sheet/cmcCellParser.h"
#include "tests/radclone/model/CodecRig.h"

using testing_support::CodecRig;

namespace {

const std::string kOverlayPath = std::string(RADCLONE_DATA) + "/RADCLONE.OVL";
const std::filesystem::path kSourceRoot = std::filesystem::path(RADCLONE_DATA).parent_path().parent_path();

// Labels the field codec does not serve for this radio: their cells show "<n> *Yet*". Runs of
// the label table, first to last.
const std::pair<const char*, const char*> kLabelsWithoutCodec[] = {
    {"Flex2", "Flex2"},
    {"FlexEeDebugWin", "FlexEeDebugWin"},
    {"CL_Menu_Debug_Compare", "CL_Menu_Debug_EeWindow"},
    {"CL_CloneInfo_PllRef", "CL_CloneInfo_PllRef"},
    {"CL_CloneInfo_Esn", "CL_EeDebugWin_F"},
    {"CL_PMenu_Edit", "CL_PMenu_Edit"},
    {"CL_FBits", "CL_FBits"},
    {"CL_KDisp_Key_Conv_RightUp", "CL_KDisp_Key_Conv_RightDn"},
    {"CL_KDisp_Key_Conv_P4", "CL_KDisp_Key_Conv_Opf2"},
    {"CL_KDisp_Key_SmTr_RightUp", "CL_KDisp_Key_SmTr_RightDn"},
    {"CL_KDisp_Key_SmTr_P4", "CL_KDisp_Key_SmTr_Opf2"},
    {"CL_KDisp_LED_LP0", "CL_KDisp_LED_LP2"},
    {"CL_USetM_LcdContrast", "CL_USetM_LcdContrast"},
    {"CL_USetM_BeepLev", "CL_USetM_BeepLev"},
    {"CL_USetM_AudioFilt", "CL_USetM_VoxDelay"},
    {"CL_USetM_USER_RESERVED_1", "CL_USetM_USER_RESERVED_4"},
    {"CL_Comm_ManDown_ON", "CL_Comm_ManDown_Timer"},
    {"CL_Exp_PSaveStartTimer_1", "CL_Exp_PSaveStartTimer_2"},
    {"CL_Exp_Ignition", "CL_Exp_Ignition"},
    {"CL_Select_TX_Text", "CL_Select_TX_Text"},
    {"CL_5TTx_DispDigit1", "CL_5TTx_DispDigit0"},
    {"CL_UTone_Auto", "CL_UTone_Auto"},
    {"CL_Maker_PwrOffTimer", "CL_Maker_ON_Timer2"},
    {"CL_Maker_Pll_Type", "CL_Maker_Pll_Type"}};

bool WithoutCodec(int32_t label) {
    for (const auto& [first, last] : kLabelsWithoutCodec) {
        if (label >= ResolveLabel(first) && label <= ResolveLabel(last)) return true;
    }
    return false;
}

// The commands of the main window, each reached by a menu item or a toolbar button. The debug
// tools are among them (their menu shows in maker mode); the 25 kHz check has no tool behind it.
const std::vector<std::string> kCommands = {
    "CL_Menu_File_New",           "CL_Menu_File_Open",      "CL_Menu_File_Save",      "CL_Menu_File_SaveAs",
    "CL_Menu_File_Print_Current", "CL_Menu_File_Print_All", "CL_Menu_File_Recent",    "CL_Menu_File_Exit",
    "CL_Menu_Edit_Top",           "CL_Menu_View_FontSize",  "CL_Menu_View_ToolBar",   "CL_Menu_Port_Com",
    "CL_Menu_Port_Usb",           "CL_Menu_Port_SpeedHigh", "CL_Menu_Clone_Read",     "CL_Menu_Clone_Write",
    "CL_Menu_Clone_Info",         "CL_Model_Lmr",           "CL_Model_Pmr",           "CL_Help_About",
    "CL_Help_Contents",           "CL_Menu_Debug_Window",   "CL_Menu_Debug_EeWindow", "CL_Menu_Debug_Compare",
    "CL_Menu_Debug_CorrectComp"};

// Labels that are served but belong to no sheet of the tree: menus, popups, list items, the
// clone information dialog, the data check, and the channel sheets' own columns.
bool OutsideTheTree(const std::string& name) {
    static const std::vector<std::string> prefixes = {"CL_Menu_",      "CL_Model_", "CL_Help_", "CL_PMenu_",
                                                      "CL_CloneInfo_", "CL_Check_", "Flex",     "CL_Misc_ChNo_"};
    // CL_Bank_SmarTrunk only ever shows the constant "Non"; CL_Select_TX_Code shows a transmit
    // code as an item of the code lists.
    static const std::set<std::string> names = {"CL_Null", "CallSheet", "CL_Bank_SmarTrunk", "CL_Select_TX_Code"};
    if (names.count(name)) return true;
    for (const std::string& p : prefixes)
        if (name.rfind(p, 0) == 0) return true;
    // Channel columns: the channel sheets choose which they show; the bank cells are checked.
    static const std::set<std::string> bankCells = {"CL_Mch_BankText", "CL_Mch_SmarTrunk", "CL_Mch_Bank",
                                                    "CL_Mch_UsedCHs"};
    return name.rfind("CL_Mch_", 0) == 0 && !bankCells.count(name);
}

std::vector<std::string> FileLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The record keys of the overlay, in file order, up to and with "End_Of_Ovl".
std::vector<std::string> OverlayKeys() {
    std::vector<std::string> keys;
    for (const std::string& line : FileLines(kOverlayPath)) {
        if (line.size() < 2 || line[0] != '#') continue;
        keys.push_back(line.substr(1));
        if (keys.back() == "End_Of_Ovl") break;
    }
    return keys;
}

struct SheetCase {
    uint8_t model;
    bool maker;
    bool programmed;
};

std::string CaseName(const SheetCase& c) {
    return std::string(c.model == 1 ? "PMR" : "LMR") + (c.maker ? " maker" : "") + (c.programmed ? " programmed" : "");
}

// A radio a dealer has programmed: channels in three banks with names and tones, bank names, a
// SmarTrunk bank, comments, and the setting bytes scrambled (values no list offers included).
void Program(CodecRig& rig) {
    const int counts[] = {12, 6, 4};
    for (int bank = 0; bank < 3; ++bank) {
        rig.image.SetByte(memmap::kBankCounts + 2 * bank, 0);
        rig.image.SetByte(memmap::kBankCounts + 2 * bank + 1, static_cast<uint8_t>(counts[bank]));
    }
    for (int ch = 0; ch < 22; ++ch) {
        rig.Type("CT_Mch", "CL_Mch_FreqR", ch, "14" + std::to_string(ch % 10) + ".5" + std::to_string(ch % 4) + "5");
        rig.Type("CT_Mch", "CL_Mch_Text", ch, "CH " + std::to_string(ch));
        rig.Type("CT_Mch", "CL_Mch_CTone_R", ch, ch % 3 ? "88.5" : "023");
    }
    for (int bank = 0; bank < 8; ++bank)
        rig.Type("CT_BankOp", "CL_Mch_BankText", bank, "FLEET " + std::to_string(bank));
    rig.image.SetByte(memmap::kBankTrunking, 0x20);
    uint32_t seed = 12345;
    for (int32_t a = memmap::kSetModeBeep; a < memmap::kBankCounts; ++a) {
        seed = seed * 1103515245 + 12345;
        if (a != memmap::kBankTrunking) rig.image.SetByte(a, static_cast<uint8_t>(seed >> 16));
    }
    rig.Type("CT_Null", "CL_Comm_CloneComment1", 0, "NORTH DEPOT");
}

// Every sheet the tree of the case opens, laid out over the rig's image.
struct TreeSheets {
    TreeSheets(CodecRig& rig, const SheetCase& c, bool sacc, int32_t fontPercentage = 100) {
        env.fontPercentage = fontPercentage;
        env.pmrSelected = c.model == 1;
        env.saccOption = sacc;
        env.image = &rig.image;
        env.codec = rig.cells.AsCodec();
        const std::string tree = rig.overlay.GetText("GI_Tree_Main", c.model);
        descriptors = iuiTree::SheetDescriptors(rig.overlay, tree, c.model == 1, c.maker);
        for (const std::string& d : descriptors) {
            EXPECT_EQ(SheetDescriptorProblem(d, rig.overlay), "") << d;
            if (!SheetDescriptorProblem(d, rig.overlay).empty()) continue;
            sheets.push_back(CreateSheet(d, rig.overlay, measurer, env));
            sheets.back()->Build();
        }
    }
    template <class Visit>
    void ForEachBoundCell(Visit visit) const {
        for (const auto& sheet : sheets) {
            for (int32_t row = 0; row < sheet->RowCount(); ++row) {
                for (int32_t col = 0; col < sheet->ColCount(); ++col) {
                    const cmcCellCapsule& capsule = sheet->CapsuleAt(col, row);
                    if (capsule.label != kNoLabel) visit(*sheet, capsule, col, row);
                }
            }
        }
    }

    datSheetEnv env;
    platform::FixedWidthTextMeasurer measurer;
    std::vector<std::string> descriptors;
    std::vector<std::unique_ptr<cuiSheet>> sheets;
};

std::string ParamName(const testing::TestParamInfo<SheetCase>& p) {
    std::string n = CaseName(p.param);
    std::replace(n.begin(), n.end(), ' ', '_');
    return n;
}

class SheetsOfTheTree : public testing::TestWithParam<SheetCase> {};

TEST_P(SheetsOfTheTree, LayOutAndEveryCellIsServed) {
    const SheetCase c = GetParam();
    CodecRig rig(c.model);
    if (c.programmed) Program(rig);
    for (bool sacc : {false, true}) {
        TreeSheets tree(rig, c, sacc);
        ASSERT_GT(tree.sheets.size(), 8u) << "the tree opens more than the bank sheets";
        tree.ForEachBoundCell([&](const cuiSheet& sheet, const cmcCellCapsule& capsule, int32_t col, int32_t row) {
            const std::string name = LabelName(capsule.label);
            EXPECT_TRUE(rig.cells.Serves(capsule.label) || WithoutCodec(capsule.label))
                << sheet.GetDescriptor() << " row " << row << " col " << col << ": " << name << " shows *Yet*";
            // Every cell draws without a fault, and a served cell never shows the placeholder.
            cmcCellCapsule copy = capsule;
            cmcCellObj r;
            r.capsule = &copy;
            rig.cells.Codec(r, false);
            if (!WithoutCodec(capsule.label)) {
                EXPECT_EQ(r.outputText.find("*Yet*"), std::string::npos) << sheet.GetDescriptor() << " " << name;
            }
            if (capsule.popupMenu && !capsule.popupMenu->empty()) {
                EXPECT_TRUE(rig.overlay.Contains(*capsule.popupMenu + "_Body"))
                    << sheet.GetDescriptor() << ": popup menu " << *capsule.popupMenu;
            }
        });
    }
}

INSTANTIATE_TEST_SUITE_P(ModelsModesAndImages, SheetsOfTheTree,
                         testing::Values(SheetCase{0, false, false}, SheetCase{0, true, false},
                                         SheetCase{1, false, false}, SheetCase{1, true, false},
                                         SheetCase{0, true, true}, SheetCase{1, true, true}),
                         ParamName);

// Records what a codec opens instead of showing a window.
struct PopupRecorder : CellPopups {
    void OpenSelectionPopup(const cmcCellObj&, int32_t seekLabel, int32_t, const std::string& recordBase) override {
        label = seekLabel;
        list = recordBase;
    }
    void OpenBitFieldDialog(const cmcCellObj&, int32_t, int32_t, int32_t, uint8_t, uint8_t,
                            const std::string&) override {}
    int32_t label = 0;
    std::string list;
};

// A list cell: the list its codec opens and what the cell can hold.
class ListProbe {
public:
    ListProbe(CodecRig& rig, const cmcCellCapsule& cell) : rig_(rig), cell_(cell) {
        base_ = rig.Bytes();
        cmcCellCapsule capsule = cell;
        cmcCellObj r;
        r.capsule = &capsule;
        r.command = cmcCellObj::kEnter;
        r.popups = &recorder_;
        rig.cells.Codec(r, false);
        Restore();
    }
    bool OpensList() const { return !recorder_.list.empty(); }
    const std::string& List() const { return recorder_.list; }
    int32_t ListLabel() const { return recorder_.label; }

    // The cell's text after choosing value from its list, starting from the image under test.
    std::string ShownAfterChoosing(int32_t value) {
        Restore();
        Choose(value);
        std::string shown = Shown();
        return shown;
    }
    // Whether the cell's place stores value.
    bool Holds(int32_t value) {
        Restore();
        Choose(value);
        if (rig_.Bytes() != base_) return true;
        // value may be what the image holds already: leave it and come back.
        for (int32_t other : {0, 1}) {
            if (other == value) continue;
            Restore();
            Choose(other);
            const std::vector<uint8_t> moved = rig_.Bytes();
            if (moved == base_) continue;
            Choose(value);
            return rig_.Bytes() != moved;
        }
        return false;
    }
    std::string Shown() {
        cmcCellCapsule capsule = cell_;
        cmcCellObj r;
        r.capsule = &capsule;
        rig_.cells.Codec(r, false);
        return r.outputText;
    }
    void Restore() { rig_.image.SetBlock(0, base_.data(), static_cast<int32_t>(base_.size())); }

private:
    void Choose(int32_t value) {
        cmcCellCapsule item;
        item.label = recorder_.label;
        item.index = value;
        cmcCellObj choice;
        choice.capsule = &item;
        cmcCellCapsule capsule = cell_;
        cmcCellObj r;
        r.capsule = &capsule;
        r.link = &choice;
        r.inputKind = cmcCellObj::kPopupChoice;
        rig_.cells.Codec(r, false);
    }

    CodecRig& rig_;
    cmcCellCapsule cell_;
    PopupRecorder recorder_;
    std::vector<uint8_t> base_;
};

std::string Trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(' ');
    const size_t b = s.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// A list the cell shares with a wider field of the same meaning: the items past what the cell
// holds belong to the other field.
bool SharedWithAWiderField(const std::string& label, const std::string& list) {
    return label == "CL_SetM_SelCallSeq" && list == "GI_Sheet_Sel_SetM_Pos";
}

// Lists whose items are commands rather than stored values, or whose stored value shows as
// something other than the item (a DCS tone shows its code).
bool ItemsAreNotValues(const std::string& list, int32_t value) {
    // The answer-back list's item 1 opens the list of transmit codes instead.
    return list == "GI_Sheet_Sel_Mch_Atr" || list == "GI_Sheet_Sel_Bank_SelBankFree" ||
           (list.rfind("GI_Sheet_Sel_Mch_CTone", 0) == 0 && value == 53) ||
           (list == "GI_Sheet_Sel_RxC_AbcSel" && value == 1);
}

// Every list cell of every sheet: its list exists, each item can be chosen and reads back as
// itself, the image's value is an item, and a small field (up to 16 values) has an item for
// every value it can hold.
class ListsOfTheTree : public testing::TestWithParam<SheetCase> {};

TEST_P(ListsOfTheTree, HoldEveryValueTheirCellsStore) {
    const SheetCase c = GetParam();
    CodecRig rig(c.model);
    if (c.programmed) Program(rig);
    TreeSheets tree(rig, c, true);
    std::set<std::pair<int32_t, int32_t>> seen;
    int probed = 0;
    tree.ForEachBoundCell([&](const cuiSheet& sheet, const cmcCellCapsule& capsule, int32_t, int32_t) {
        if (!rig.cells.Serves(capsule.label) || !seen.insert({capsule.category, capsule.label}).second) return;
        const std::string where = sheet.GetDescriptor() + " " + LabelName(capsule.label);
        ListProbe probe(rig, capsule);
        if (!probe.OpensList()) return;
        ++probed;
        ASSERT_TRUE(rig.overlay.Contains(probe.List() + "_Cells"))
            << where << " opens the missing list " << probe.List();
        const cmcFCache::Entry& entry = rig.lists.Lookup(probe.List(), probe.ListLabel());
        ASSERT_FALSE(entry.byValue.empty()) << where << ": " << probe.List() << " has no items";
        if (!c.programmed) {
            EXPECT_NE(Trimmed(probe.Shown()), "error") << where << ": the blank value is not in " << probe.List();
        }
        for (const cmcFCache::Item& item : entry.byValue) {
            if (ItemsAreNotValues(probe.List(), item.value)) continue;
            if (SharedWithAWiderField(LabelName(capsule.label), probe.List())) continue;
            const std::string text = Trimmed(entry.texts[static_cast<size_t>(item.text)]);
            EXPECT_EQ(probe.ShownAfterChoosing(item.value).rfind(text, 0), 0u)
                << where << ": item " << item.value << " '" << text << "' of " << probe.List() << " cannot be stored";
        }
        int32_t largest = -1;
        for (int32_t v = 0; v <= 255; ++v)
            if (probe.Holds(v)) largest = v;
        if (largest >= 0 && largest < 16) {
            for (int32_t v = 0; v <= largest; ++v) {
                EXPECT_NE(Trimmed(probe.ShownAfterChoosing(v)), "error")
                    << where << ": the cell holds " << v << " but " << probe.List() << " has no item for it";
            }
        }
        probe.Restore();
    });
    EXPECT_GT(probed, 10);
}

INSTANTIATE_TEST_SUITE_P(ModelsAndImages, ListsOfTheTree,
                         testing::Values(SheetCase{0, true, false}, SheetCase{1, true, false}, SheetCase{0, true, true},
                                         SheetCase{1, true, true}),
                         ParamName);

// Every value a cell can show fits its column (with the columns joined to it), at the default
// font size and at the largest the View menu offers: the shown value and, for a list cell, every
// item of its list (with what the cell adds after the item, such as a key's " /H").
// The channel sheets' columns are still sized by their headings; switch on once they fit.
constexpr bool kChannelSheetsSized = true;

class ValuesOfTheTree : public testing::TestWithParam<SheetCase> {};

TEST_P(ValuesOfTheTree, FitTheirColumnsAtEveryFontSize) {
    const SheetCase c = GetParam();
    CodecRig rig(c.model);
    if (c.programmed) Program(rig);
    for (int32_t percent : {100, 150}) {
        TreeSheets tree(rig, c, true, percent);
        std::set<std::pair<std::string, int32_t>> seen;
        tree.ForEachBoundCell([&](const cuiSheet& sheet, const cmcCellCapsule& capsule, int32_t col, int32_t row) {
            if (!rig.cells.Serves(capsule.label) || !capsule.IsSelectable()) return;
            if (kChannelSheetsSized == false && sheet.GetDescriptor().rfind("[St_ChBank]", 0) == 0) return;
            if (!seen.insert({sheet.GetDescriptor() + "#" + std::to_string(capsule.label), col}).second) return;
            int32_t width = sheet.ColWidth(col);
            for (int32_t next = col + 1;
                 next < sheet.ColCount() && sheet.CapsuleAt(next, row).Has(cmcCellCapsule::kJoinLeft); ++next)
                width += sheet.ColWidth(next);
            ListProbe probe(rig, capsule);
            std::vector<std::string> texts{probe.Shown()};
            if (probe.OpensList() && rig.overlay.Contains(probe.List() + "_Cells")) {
                const cmcFCache::Entry& entry = rig.lists.Lookup(probe.List(), probe.ListLabel());
                std::string suffix;
                for (const std::string& item : entry.texts) {
                    const std::string t = Trimmed(item);
                    if (!t.empty() && texts[0].rfind(t, 0) == 0 && texts[0].size() - t.size() < 6)
                        suffix = texts[0].substr(t.size());
                }
                for (const std::string& item : entry.texts) texts.push_back(Trimmed(item) + suffix);
            }
            const platform::Font& font = EffectiveFont(capsule, &sheet.BasicCell());
            for (const std::string& text : texts) {
                const int32_t need = tree.measurer.Measure(font, text).width + 8 * sheet.Margin();
                EXPECT_LE(need, width) << sheet.GetDescriptor() << " at " << percent << " %: '" << text << "' in row "
                                       << row << " col " << col << " (" << LabelName(capsule.label) << ")";
            }
        });
    }
}

// Texts written in the sheets (headings, names, notes) fit the columns they stand in as well.
TEST_P(ValuesOfTheTree, WrittenTextsFitTheirColumns) {
    const SheetCase c = GetParam();
    CodecRig rig(c.model);
    for (int32_t percent : {100, 150}) {
        TreeSheets tree(rig, c, true, percent);
        for (const auto& sheet : tree.sheets) {
            for (int32_t row = 0; row < sheet->RowCount(); ++row) {
                for (int32_t col = 0; col < sheet->ColCount(); ++col) {
                    const cmcCellCapsule& capsule = sheet->CapsuleAt(col, row);
                    if (capsule.label != kNoLabel || capsule.CellText().empty()) continue;
                    int32_t width = sheet->ColWidth(col);
                    for (int32_t next = col + 1;
                         next < sheet->ColCount() && sheet->CapsuleAt(next, row).Has(cmcCellCapsule::kJoinLeft); ++next)
                        width += sheet->ColWidth(next);
                    const platform::Font& font = EffectiveFont(capsule, &sheet->BasicCell());
                    const std::string text = capsule.CellText().substr(0, capsule.CellText().find('\n'));
                    EXPECT_LE(tree.measurer.Measure(font, text).width + 8 * sheet->Margin(), width)
                        << sheet->GetDescriptor() << " at " << percent << " %: '" << text << "' in row " << row
                        << " col " << col;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ModelsAndImages, ValuesOfTheTree,
                         testing::Values(SheetCase{0, true, false}, SheetCase{1, true, false}, SheetCase{0, true, true},
                                         SheetCase{1, true, true}),
                         ParamName);

TEST(OverlayConsistency, EverySettingTheCodecServesIsReachedFromTheTree) {
    std::set<int32_t> reached;
    for (uint8_t model : {0, 1}) {
        CodecRig rig(model);
        for (bool sacc : {false, true}) {
            TreeSheets tree(rig, {model, true, false}, sacc);
            tree.ForEachBoundCell([&](const cuiSheet&, const cmcCellCapsule& capsule, int32_t, int32_t) {
                reached.insert(capsule.label);
            });
        }
    }
    CodecRig rig;
    int withoutCodec = 0;
    for (int32_t label = 0; label < kLabelCount; ++label) withoutCodec += WithoutCodec(label);
    EXPECT_EQ(withoutCodec, 74) << "the runs of labels without a codec";
    for (int32_t label = 0; label < kLabelCount; ++label) {
        const std::string name = LabelName(label);
        if (!rig.cells.Serves(label) || OutsideTheTree(name)) continue;
        EXPECT_TRUE(reached.count(label)) << name << " is on no sheet of the tree";
    }
}

TEST(OverlayConsistency, NoKeyIsDefinedTwiceAndTheFileEndsWithItsEndRecord) {
    const std::vector<std::string> keys = OverlayKeys();
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.back(), "End_Of_Ovl");
    std::map<std::string, int> count;
    for (const std::string& k : keys) ++count[k];
    for (const auto& [key, n] : count) EXPECT_EQ(n, 1) << "#" << key << " is defined " << n << " times";
}

// Every "GI_..." name in the program's sources is a record of the overlay, or the stem of one
// (a sheet, menu or tree whose records add "_Style", "_BasicCell", "_Cells" or "_Body").
TEST(OverlayConsistency, EveryKeyTheCodeNamesExists) {
    const std::vector<std::string> keyList = OverlayKeys();
    const std::set<std::string> keys(keyList.begin(), keyList.end());
    const std::regex literal("\"(GI_[A-Za-z0-9_]*[A-Za-z0-9])\"");
    int named = 0;
    for (const char* folder : {"radclone", "tools/radclone-cli"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(kSourceRoot / folder)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            for (const std::string& line : FileLines(entry.path().string())) {
                for (std::sregex_iterator m(line.begin(), line.end(), literal), end; m != end; ++m) {
                    const std::string key = (*m)[1];
                    // The bit-field dialog generates this sheet in a store of its own.
                    if (key == "GI_Sheet_FBitsR") continue;
                    ++named;
                    bool found = keys.count(key) > 0;
                    for (const char* suffix : {"_Style", "_BasicCell", "_Cells", "_Body"})
                        found = found || keys.count(key + suffix) > 0;
                    EXPECT_TRUE(found) << entry.path().string() << " names " << key << ", which the overlay lacks";
                }
            }
        }
    }
    EXPECT_GT(named, 50);
    // The trees the main tree record names, and the lines the program reads by model type.
    cmcGTex overlay;
    overlay.SetFileName(kOverlayPath);
    for (int model : {0, 1}) {
        const std::string tree = overlay.GetText("GI_Tree_Main", model);
        EXPECT_TRUE(keys.count(tree + "_BasicCell") && keys.count(tree + "_Body")) << tree;
        EXPECT_FALSE(overlay.GetText("GI_App_InitialFile", model).empty());
        EXPECT_FALSE(overlay.GetText("GI_AppInd_Model", model).empty());
    }
}

std::set<std::string> LabelsOf(cmcGTex& overlay, const std::string& record, bool outline) {
    cmcCellParser parser(overlay);
    std::set<std::string> labels;
    const std::string body = overlay.GetRecordText(record);
    auto add = [&](std::string_view text) {
        cmcCellCapsule capsule;
        parser.ParseCell(capsule, text, nullptr, nullptr);
        if (capsule.label != kNoLabel) labels.insert(LabelName(capsule.label));
    };
    if (outline) {
        for (const OutlineLine& line : ParseOutline(body)) add(line.text);
    } else {
        for (std::string_view line : DefinitionLines(body)) add(line);
    }
    return labels;
}

TEST(OverlayConsistency, MenuAndToolbarReachEveryCommand) {
    cmcGTex overlay;
    overlay.SetFileName(kOverlayPath);
    std::set<std::string> reached = LabelsOf(overlay, "GI_Menu_Main_Body", true);
    const std::set<std::string> toolbar = LabelsOf(overlay, "GI_ToolBar_Main_Body", false);
    reached.insert(toolbar.begin(), toolbar.end());
    for (const std::string& command : kCommands) EXPECT_TRUE(reached.count(command)) << command << " is unreachable";
    // Every toolbar button does what a menu item does too.
    for (const std::string& label : toolbar)
        EXPECT_TRUE(LabelsOf(overlay, "GI_Menu_Main_Body", true).count(label)) << label;
}

}  // namespace
