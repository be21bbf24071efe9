#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ManualTimerService.h"
#include "platform/TextMeasurer.h"
#include "radclone/model/SheetFactory.h"
#include "radclone/model/iuiTree.h"
#include "radclone/sheet/cmcEvMan.h"
#include "radclone/sheet/cuiSheet.h"
#include "tests/radclone/model/CodecRig.h"

using testing_support::CodecRig;

// The sheets of the signalling and list families (DTMF, scan lists, tone memories, 2-tone and
// 5-tone codes, user tones), laid out from the shipped overlay over a shipped initial image of
// each model type, as the tree of that model type offers them.

namespace {

// The list a cell offers its value from, as a window would open it.
struct RecordingPopups final : CellPopups {
    void OpenSelectionPopup(const cmcCellObj&, int32_t seekLabel, int32_t, const std::string& recordBase) override {
        list = recordBase;
        label = seekLabel;
    }
    void OpenBitFieldDialog(const cmcCellObj&, int32_t, int32_t, int32_t, uint8_t, uint8_t,
                            const std::string&) override {}
    std::string list;
    int32_t label = 0;
};

struct FamilySheet {
    const char* descriptor;
    bool lmr, pmr;
};
const FamilySheet kSheets[] = {
    {"[St_Common]GI_Sheet_Scan", true, true},         {"[St_Common]GI_Sheet_CTone", true, true},
    {"[St_Common]GI_Sheet_Dtmf", true, true},         {"[St_Common]GI_Sheet_2Tone", true, false},
    {"[St_Common]GI_Sheet_2ToneCommon", true, false}, {"[St_Common]GI_Sheet_5ToneRx", false, true},
    {"[St_Common]GI_Sheet_5ToneTx", false, true},     {"[St_Common]GI_Sheet_5ToneCommon", false, true},
    {"[St_Common]GI_Sheet_UserTone", false, true},
};

// The label families of those sheets: 2-tone signalling is LMR's, 5-tone signalling (with its
// user tones) PMR's; DTMF, scan lists and tone memories belong to both.
struct Family {
    const char* prefix;
    bool lmr, pmr;
};
const Family kFamilies[] = {
    {"CL_Dtmf_", true, true},       {"CL_ScanList_", true, true}, {"CL_ScanComm_AutoChCall_PmrOnly", false, true},
    {"CL_ScanComm_", true, true},   {"CL_CTone_", true, true},    {"CL_2T_", true, false},
    {"CL_2TTx_", true, false},      {"CL_5TRx_", false, true},    {"CL_5TTx_", false, true},
    {"CL_Select_TX_", false, true}, {"CL_UTone_", false, true},
};

const Family* FamilyOf(std::string_view label) {
    for (const Family& f : kFamilies)
        if (label.substr(0, std::string_view(f.prefix).size()) == f.prefix) return &f;
    return nullptr;
}

struct SheetRig {
    explicit SheetRig(uint8_t model) : rig(model) {
        env.image = &rig.image;
        env.pmrSelected = model == 1;
        env.codec = rig.cells.AsCodec();
    }
    std::unique_ptr<cuiSheet> Build(const std::string& descriptor) {
        auto sheet = CreateSheet(descriptor, rig.overlay, measurer, env);
        sheet->Build();
        return sheet;
    }
    // One request on a cell of sheet: a key, typed text or a choice from a list.
    cmcCellObj Run(cuiSheet& sheet, const cmcCellCapsule& cell, int32_t command, const std::string& typed = "",
                   const cmcCellCapsule* choice = nullptr) {
        cmcCellObj link;
        link.capsule = choice;
        cmcCellObj r;
        r.capsule = &cell;
        r.sheet = &sheet;
        r.popups = &popups;
        r.command = command;
        r.inputText = typed;
        r.inputKind = choice          ? cmcCellObj::kPopupChoice
                      : typed.empty() ? cmcCellObj::kCommandInput
                                      : cmcCellObj::kEditorText;
        if (choice) r.link = &link;
        popups.list.clear();
        answer = sheet.Codec(r, false);
        r.link = nullptr;
        return r;
    }
    std::string Show(cuiSheet& sheet, const cmcCellCapsule& cell) {
        return Run(sheet, cell, cmcCellObj::kRead).outputText;
    }

    CodecRig rig;
    datSheetEnv env;
    platform::FixedWidthTextMeasurer measurer;
    RecordingPopups popups;
    int answer = 0;
};

std::string CellName(const cmcCellCapsule& c) {
    return std::string(LabelName(c.label)) + "[" + std::to_string(c.index) + "]";
}

// Every bound cell of the family sheets of the model type, with the sheet it stands on.
void ForEachCell(SheetRig& s, uint8_t model,
                 const std::function<void(cuiSheet&, const cmcCellCapsule&, const std::string&)>& visit) {
    for (const FamilySheet& f : kSheets) {
        if (!(model == 1 ? f.pmr : f.lmr)) continue;
        auto sheet = s.Build(f.descriptor);
        for (int32_t r = 0; r < sheet->RowCount(); ++r) {
            for (int32_t c = 0; c < sheet->ColCount(); ++c) {
                const cmcCellCapsule& cell = sheet->CapsuleAt(c, r);
                if (cell.label != kNoLabel) visit(*sheet, cell, f.descriptor);
            }
        }
    }
}

void ExpectRealText(const std::string& text, const std::string& where) {
    EXPECT_EQ(text.find("*Yet*"), std::string::npos) << where << ": " << text;
    EXPECT_EQ(text.find("error"), std::string::npos) << where << ": " << text;
}

bool IsDcsText(const std::string& t) {
    return t.size() == 4 && t[0] >= '0' && t[0] <= '7' && t[1] >= '0' && t[1] <= '7' && t[2] >= '0' && t[2] <= '7' &&
           (t[3] == 'N' || t[3] == 'i');
}

// Every item of the list the cell opened, chosen and typed, is what the cell shows afterwards;
// an item that stands for another list (the answer-back code) is checked through that list.
void ExpectListRoundTrips(SheetRig& s, cuiSheet& sheet, const cmcCellCapsule& cell, const std::string& list,
                          int32_t listLabel, int depth = 0) {
    const std::string where = CellName(cell) + " with " + list;
    ASSERT_TRUE(s.rig.overlay.Contains(list + "_Cells")) << where;
    const cmcFCache::Entry entry = s.rig.lists.Lookup(list, listLabel);
    ASSERT_FALSE(entry.byValue.empty()) << where;
    for (const cmcFCache::Item& item : entry.byValue) {
        const std::string text = entry.texts[static_cast<size_t>(item.text)];
        cmcCellCapsule choice;
        choice.label = listLabel;
        choice.index = item.value;
        s.Run(sheet, cell, cmcCellObj::kRead, "", &choice);
        if (!s.popups.list.empty()) {
            ASSERT_EQ(depth, 0) << where << ": the item '" << text << "' opens lists without end";
            const std::string nested = s.popups.list;
            ExpectListRoundTrips(s, sheet, cell, nested, s.popups.label, depth + 1);
            continue;
        }
        const std::string shown = s.Show(sheet, cell);
        if (text == "DCS") {
            EXPECT_TRUE(IsDcsText(shown)) << where << ": " << shown;
            continue;
        }
        EXPECT_EQ(shown, text) << where << ": chosen item " << item.value;
        s.Run(sheet, cell, cmcCellObj::kSpace);  // away from the item, then typed back
        s.Run(sheet, cell, cmcCellObj::kRead, text);
        EXPECT_EQ(s.Show(sheet, cell), text) << where << ": typed '" << text << "'";
    }
}

// The labels of the list a cell opened and of the lists its items open in turn.
void ListLabels(SheetRig& s, cuiSheet& sheet, const cmcCellCapsule& cell, const std::string list, int32_t listLabel,
                std::set<std::string>& out) {
    auto listSheet = s.Build(list);
    for (int32_t r = 0; r < listSheet->RowCount(); ++r) {
        for (int32_t c = 0; c < listSheet->ColCount(); ++c) {
            const cmcCellCapsule& item = listSheet->CapsuleAt(c, r);
            if (item.label == kNoLabel) continue;
            out.insert(LabelName(item.label));
            if (item.label != listLabel) continue;
            s.Run(sheet, cell, cmcCellObj::kRead, "", &item);
            if (!s.popups.list.empty() && s.popups.list != list) {
                const std::string nested = s.popups.list;
                ListLabels(s, sheet, cell, nested, s.popups.label, out);
            }
        }
    }
}

}  // namespace

TEST(SignallingSheets, EveryCellShowsARealValueAndEveryListItemIsAValueOfItsCell) {
    for (uint8_t model : {0, 1}) {
        SheetRig s(model);
        std::set<std::string> lists;
        int cells = 0;
        // Over the blank image: every value is shown, every list round-trips.
        ForEachCell(s, model, [&](cuiSheet& sheet, const cmcCellCapsule& cell, const std::string& d) {
            const std::string where = d + " " + CellName(cell);
            ++cells;
            EXPECT_TRUE(s.rig.cells.Serves(cell.label)) << where;
            ExpectRealText(s.Show(sheet, cell), where);
            s.Run(sheet, cell, cmcCellObj::kEnter);
            if (!s.popups.list.empty()) {
                const std::string list = s.popups.list;
                lists.insert(list);
                ExpectListRoundTrips(s, sheet, cell, list, s.popups.label);
            } else if (s.answer == cmcCellObj::kOpenEditor) {
                s.Run(sheet, cell, cmcCellObj::kRead, "1");  // a value of one's own
            }
        });
        EXPECT_GT(cells, model == 1 ? 500 : 200) << "model type " << int(model);
        EXPECT_GE(lists.size(), model == 1 ? 9u : 7u) << "model type " << int(model);
        // Over the image the edits left behind.
        ForEachCell(s, model, [&](cuiSheet& sheet, const cmcCellCapsule& cell, const std::string& d) {
            ExpectRealText(s.Show(sheet, cell), d + " " + CellName(cell) + " after editing");
        });
    }
}

TEST(SignallingSheets, TheTreeOfEachModelTypeReachesEveryServedLabelOfItsFamilies) {
    for (uint8_t model : {0, 1}) {
        SheetRig s(model);
        platform::ManualTimerService timers;
        cmcEvMan events(timers);
        iuiTree tree(s.rig.overlay, s.rig.overlay.GetText("GI_Tree_Main", model), events, s.rig.image);
        tree.Build();
        std::set<std::string> descriptors;
        std::function<void(const std::vector<std::unique_ptr<cuiTree::Node>>&)> walk = [&](const auto& nodes) {
            for (const auto& n : nodes) {
                if (!n->Descriptor().empty()) descriptors.insert(n->Descriptor());
                walk(n->children);
            }
        };
        walk(tree.Roots());
        for (const FamilySheet& f : kSheets)
            EXPECT_EQ(descriptors.count(f.descriptor), (model == 1 ? f.pmr : f.lmr) ? 1u : 0u) << f.descriptor;

        // The labels on the tree's sheets and on the lists their cells open; those of the family
        // sheets alone.
        std::set<std::string> reached, onFamilySheets;
        for (const std::string& d : descriptors) {
            bool family = false;
            for (const FamilySheet& f : kSheets) family = family || d == f.descriptor;
            if (d.rfind("[St_ChBank]", 0) == 0) continue;  // channels carry no family label
            auto sheet = s.Build(d);
            for (int32_t r = 0; r < sheet->RowCount(); ++r) {
                for (int32_t c = 0; c < sheet->ColCount(); ++c) {
                    const cmcCellCapsule& cell = sheet->CapsuleAt(c, r);
                    if (cell.label == kNoLabel) continue;
                    reached.insert(LabelName(cell.label));
                    if (family) onFamilySheets.insert(LabelName(cell.label));
                    s.Run(*sheet, cell, cmcCellObj::kEnter);
                    if (s.popups.list.empty()) continue;
                    std::set<std::string> listed;
                    ListLabels(s, *sheet, cell, s.popups.list, s.popups.label, listed);
                    reached.insert(listed.begin(), listed.end());
                    if (family) onFamilySheets.insert(listed.begin(), listed.end());
                }
            }
        }
        for (int32_t label = 0; label < kLabelCount; ++label) {
            const Family* family = FamilyOf(LabelName(label));
            if (!family) continue;
            const bool applies = model == 1 ? family->pmr : family->lmr;
            const std::string where = std::string(LabelName(label)) + ", model type " + std::to_string(model);
            if (applies && s.rig.cells.Serves(label)) {
                EXPECT_EQ(reached.count(LabelName(label)), 1u) << where;
            }
            if (!applies) {
                EXPECT_EQ(onFamilySheets.count(LabelName(label)), 0u) << where;
            }
        }
    }
    // The data check of the user tones marks the user-tone sheet of the PMR tree.
    CodecRig rig;
    EXPECT_NE(rig.overlay.GetRecordText("GI_WarningCheckList")
                  .find("CL_Check_User_Tone_Encode[0]:[St_Common]GI_Sheet_UserTone"),
              std::string::npos);
}
