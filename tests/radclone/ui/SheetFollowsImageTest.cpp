// The shown sheet, the tree and the status bar follow the image through every command that
// replaces or changes it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <functional>

#include "radclone/core/MemoryMap.h"
#include "radclone/core/TextFormat.h"
#include "radclone/model/BankTable.h"
#include "radclone/model/CodecCall.h"
#include "radclone/model/SheetFactory.h"
#include "radclone/sheet/SheetText.h"
#include "radclone/sheet/cuiSheet.h"
#include "radclone/sheet/cuiTree.h"
#include "radclone/ui/CellPopupWindows.h"
#include "radclone/ui/ProgramIcons.h"
#include "radclone/ui/SegmentWindows.h"
#include "radclone/ui/SheetView.h"
#include "radclone/ui/TreeView.h"
#include "radclone/ui/cuiGrid.h"
#include "tests/radclone/ui/ProgramRig.h"

using namespace program_rig;

namespace {

const char kBank1[] = "[St_ChBank]GI_Sheet_Mch_Pmr,Bank 0";

std::vector<uint8_t> Bytes(const cmcEeprom& image) {
    return std::vector<uint8_t>(image.Buffer(), image.Buffer() + image.GetSize());
}

// Bank 1 holds `count` channels, all in use, and bank 2 the rest.
void FillBank1(cmcEeprom& image, int count, uint32_t firstHz = 146000000u) {
    for (int n = 0; n < memmap::kChannelCount; ++n) {
        const int32_t a = memmap::kChannels + memmap::kChannelSize * n;
        const uint32_t hz = firstHz + 12500u * static_cast<uint32_t>(n);
        for (int i = 0; i < 4; ++i) {
            image.SetByte(a + memmap::kChannelRx + i, static_cast<uint8_t>(hz >> (24 - 8 * i)));
            image.SetByte(a + memmap::kChannelTx + i, static_cast<uint8_t>(hz >> (24 - 8 * i)));
        }
    }
    for (int bank = 0; bank < 8; ++bank) {
        const int n = bank == 0 ? count : bank == 1 ? memmap::kChannelCount - count : 0;
        image.SetByte(memmap::kBankCounts + 2 * bank, 0);
        image.SetByte(memmap::kBankCounts + 2 * bank + 1, static_cast<uint8_t>(n));
    }
}

void Activate(Program& p) {
    p.form_->activateWindow();
    QApplication::setActiveWindow(p.form_);
    ASSERT_TRUE(QTest::qWaitForWindowActive(p.form_));
}

cuiGrid* Grid(Program& p) {
    return p.form_->CurrentSheetView() ? p.form_->CurrentSheetView()->Grid() : nullptr;
}

// Opens a sheet as the user does, from its tree node.
void ShowSheet(Program& p, const std::string& descriptor) {
    cuiTree::Node* node = p.controller_->Tree()->FindByDescriptor(descriptor);
    ASSERT_NE(node, nullptr) << descriptor;
    p.form_->Tree()->setCurrentItem(p.form_->Tree()->ItemOf(node));
    Settle(p);
    ASSERT_EQ(p.controller_->CurrentSheet()->GetDescriptor(), descriptor);
}

// The row of a channel's line in a bank sheet.
int32_t RowOf(const cuiSheet& sheet, int32_t channel) {
    for (int32_t r = 0; r < sheet.RowCount(); ++r)
        if (sheet.CapsuleAt(0, r).label == ResolveLabel("CL_Mch_No") && sheet.CapsuleAt(0, r).index == channel)
            return r;
    return -1;
}

void Click(Program& p, int32_t col, int32_t row, Qt::KeyboardModifiers keys = {}) {
    const platform::Box b = Grid(p)->CellRect(col, row);
    QTest::mouseClick(Grid(p)->viewport(), Qt::LeftButton, keys,
                      QPoint((b.left + b.right) / 2, (b.top + b.bottom) / 2));
}

// Clicks the first channel's frequency, extends the lines down to the last with Shift+Down and
// deletes them through the Edit menu (the confirmation answered OK).
void DeleteChannels(Program& p, int32_t first, int32_t last) {
    Activate(p);
    const cuiSheet& sheet = *p.controller_->CurrentSheet();
    Click(p, 2, RowOf(sheet, first));
    for (int32_t c = first; c < last; ++c) QTest::keyClick(Grid(p), Qt::Key_Down, Qt::ShiftModifier);
    QAction* del = Command(p, "CL_PMenu_Delete");
    ASSERT_NE(del, nullptr);
    del->trigger();
    Settle(p, 100);
}

// Puts the cursor on the cell (label, index) of the shown sheet with a click.
void ClickCell(Program& p, const char* label, int32_t index) {
    Activate(p);
    cuiSheet& sheet = *p.controller_->CurrentSheet();
    for (int32_t r = 0; r < sheet.RowCount(); ++r) {
        for (int32_t c = 0; c < sheet.ColCount(); ++c) {
            const cmcCellCapsule& cap = sheet.CapsuleAt(c, r);
            if (cap.label != ResolveLabel(label) || cap.index != index || !cap.IsSelectable()) continue;
            Grid(p)->MakeVisible(c, r);
            Click(p, c, r);
            ASSERT_EQ(sheet.Row(), r);
            return;
        }
    }
    FAIL() << "no cell " << label << "[" << index << "]";
}

// Types text as keys into whatever has the keyboard (the grid, then its in-place editor).
void Type(const std::string& text) {
    for (char ch : text) QTest::keyClick(QApplication::focusWidget(), ch);
}

// The screen is what a sheet laid out afresh over the current image shows, cell for
// cell with its title; and the screen holds what the grid paints now, nothing left from before.
void ExpectSheetFollowsImage(Program& p) {
    Settle(p, 100);
    cuiSheet* shown = p.controller_->CurrentSheet();
    ASSERT_NE(shown, nullptr);
    std::unique_ptr<cuiSheet> fresh =
        CreateSheet(shown->GetDescriptor(), p.overlay_, p.form_->Measurer(), p.controller_->SheetEnv());
    fresh->Build();
    EXPECT_EQ(SheetGridText(*shown, true), SheetGridText(*fresh, true));
    if (QLabel* title = p.form_->CurrentSheetView()->Title())
        EXPECT_EQ(title->text().toStdString(), fresh->TitleText());
    QWidget* view = Grid(p)->viewport();
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(p.form_->winId()).toImage();
    const QImage painted = screen.copy(QRect(view->mapTo(p.form_, QPoint(0, 0)), view->size()));
    const QImage now = view->grab().toImage().convertToFormat(painted.format());
    EXPECT_TRUE(painted == now) << "the screen shows what the grid painted before";
}

}  // namespace

// New, Open, a clone read, Undo and Redo replace the image under the shown bank sheet; a delete
// of several lines shortens it. Each time the sheet is laid out for and shows the image.
TEST_F(MainWindowTest, TheShownSheetFollowsEveryChangeOfTheImage) {
    const std::string shipped = CloneFile("shipped.cln", "Initial_Pmr.cln");
    auto bank1 = [](Program& p) { return banktable::Count(p.controller_->CurrentImage(), 0); };
    struct Case {
        const char* what;
        int channels;  // in bank 1 of the file shown first
        std::function<void(Program&)> act;
    } cases[] = {
        {"multi-line delete", 10,
         [&](Program& p) {
             DeleteChannels(p, 0, 2);
             EXPECT_EQ(bank1(p), 7);
         }},
        {"undo of a delete", 128,
         [&](Program& p) {
             DeleteChannels(p, 0, 2);
             EXPECT_EQ(bank1(p), 125);
             QTest::keyClick(p.form_, Qt::Key_Z, Qt::ControlModifier);
             EXPECT_EQ(bank1(p), 128);
         }},
        {"redo of a delete", 128,
         [&](Program& p) {
             DeleteChannels(p, 0, 2);
             QTest::keyClick(p.form_, Qt::Key_Z, Qt::ControlModifier);
             Settle(p, 100);
             QTest::keyClick(p.form_, Qt::Key_Y, Qt::ControlModifier);
             EXPECT_EQ(bank1(p), 125);
         }},
        {"new", 128,
         [&](Program& p) {
             Activate(p);
             QTest::keyClick(p.form_, Qt::Key_N, Qt::ControlModifier);
             EXPECT_TRUE(p.controller_->CurrentImage().Equals(p.controller_->InitialImage()));
         }},
        {"open", 128,
         [&](Program& p) {
             Activate(p);
             p.dialogs_.AnswerFile(shipped);
             QTest::keyClick(p.form_, Qt::Key_O, Qt::ControlModifier);
             EXPECT_EQ(p.controller_->FileName(), shipped);
         }},
        {"clone read", 128,
         [&](Program& p) {
             cmcEeprom radio;
             radio.Assign(p.controller_->CurrentImage());
             FillBank1(radio, 40, 150000000u);
             RadioOnPort1 rig(Bytes(radio));
             rig.Press(p, Qt::Key_R);
             ASSERT_TRUE(p.dialogs_.Boxes().empty());
             EXPECT_EQ(bank1(p), 40);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Program p;
        FillBank1(p.controller_->CurrentImage(), c.channels);
        ASSERT_TRUE(p.controller_->SaveFile(files_.File("full.cln")));
        ShowSheet(p, kBank1);
        c.act(p);
        ExpectSheetFollowsImage(p);
    }
}

// An edit reaches the tree (the data check's marks on the sheet's node and on its closed group, a
// bank's new name) and the bank sheet's title; undo takes the marks away again.
TEST_F(MainWindowTest, TheTreeAndTheTitlesFollowEdits) {
    Program p;
    FillBank1(p.controller_->CurrentImage(), 10);
    p.controller_->CurrentImage().SetByte(memmap::kBankCounts + 3, 100);  // bank 2: 18 channels left over
    ASSERT_TRUE(p.controller_->SaveFile(files_.File("edits.cln")));
    TreeView& tree = *p.form_->Tree();
    auto node = [&](const std::string& descriptor) { return p.controller_->Tree()->FindByDescriptor(descriptor); };
    // The node's icon as the tree shows it: its image with the mark laid over it, or without one.
    auto marked = [&](const cuiTree::Node* n, int32_t markImage) {
        return tree.ItemOf(n)->icon(0).pixmap(16, 16).toImage() ==
               programicons::MarkedTreeIcon(n->image, markImage).pixmap(16, 16).toImage();
    };

    // A user tone that decodes from 3000 Hz up to 0 Hz: a warning.
    const std::string tones = "[St_Common]GI_Sheet_UserTone";
    ShowSheet(p, tones);
    ClickCell(p, "CL_UTone_Dec_Low", 2);
    Type("3000\r");
    Settle(p);
    const cuiTree::Node* sheetNode = node(tones);
    QTreeWidgetItem* group = tree.ItemOf(sheetNode->parent);
    EXPECT_TRUE(marked(sheetNode, cuiTree::kWarningImage));
    group->setExpanded(false);
    EXPECT_TRUE(marked(sheetNode->parent, cuiTree::kWarningImage)) << "a closed group carries its sheets' marks";
    group->setExpanded(true);
    EXPECT_TRUE(marked(sheetNode->parent, -1));
    QTest::keyClick(p.form_, Qt::Key_Z, Qt::ControlModifier);
    Settle(p);
    EXPECT_TRUE(marked(sheetNode, -1));
    ExpectSheetFollowsImage(p);

    // A bank renamed on the Banks sheet is renamed in the tree.
    ShowSheet(p, "[St_Common]GI_Sheet_BankOp");
    ClickCell(p, "CL_Mch_BankText", 2);
    Type("F");
    auto* editor = dynamic_cast<SegTextEditor*>(p.form_->PopupWindows()->Current());
    ASSERT_NE(editor, nullptr);
    editor->Edit()->setText(QStringLiteral("FIRE"));
    editor->OkButton()->click();
    Settle(p);
    EXPECT_EQ(tree.ItemOf(node("[St_ChBank]GI_Sheet_Mch_Pmr,Bank 2"))->text(0).trimmed().toStdString(), "FIRE");

    // A channel added on the new-channel row: one channel less is left, and the title says so.
    ShowSheet(p, kBank1);
    const std::string before = p.form_->CurrentSheetView()->Title()->text().toStdString();
    ClickCell(p, "CL_Mch_FreqR", 10);
    Type("146.52\r");
    Settle(p);
    EXPECT_EQ(banktable::Count(p.controller_->CurrentImage(), 0), 11);
    EXPECT_NE(p.form_->CurrentSheetView()->Title()->text().toStdString(), before);
    ExpectSheetFollowsImage(p);
}

// A value the cell does not take says what it takes; a value taken clears the complaint, and a
// DCS code that could be meant as a CTCSS tone says how it was taken.
TEST_F(MainWindowTest, TheStatusBarSaysWhatACellTakesAndForgetsOldComplaints) {
    Program p;
    ShowSheet(p, kBank1);
    auto line = [&](int n) { return p.overlay_.GetText("GI_AppMess_InputErr", n); };
    const std::string frequencies =
        FormatText(line(reject::kFrequencyForm), {std::string("0.005"), std::string("799.995")});
    struct Case {
        const char* label;
        const char* typed;
        std::string status;
    } cases[] = {
        {"CL_Mch_FreqR", "1000\r", frequencies},
        {"CL_Mch_FreqR", "146.5231\r", frequencies},
        {"CL_Mch_FreqR", "146.52\r", ""},
        {"CL_Mch_CTone_R", "xyz\r", line(reject::kToneForm)},
        {"CL_Mch_CTone_R", "100\r", "Taken as DCS 100N; type 100.0 for the 100.0 Hz tone."},
        {"CL_Mch_CTone_R", "100.0\r", ""},
        {"CL_Mch_CTone_R", "023\r", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ClickCell(p, c.label, 0);
        Type(c.typed);
        EXPECT_EQ(p.form_->MessagePanel()->text().toStdString(), c.status);
    }
}

// A clone read that fails leaves the data as it was and the status bar says so, in place of what
// it said about an earlier read.
TEST_F(MainWindowTest, AFailedCloneReadSaysTheDataIsUnchanged) {
    Program p;
    RadioOnPort1 good(Bytes(p.controller_->CurrentImage()));
    good.Press(p, Qt::Key_R);
    ASSERT_TRUE(p.dialogs_.Boxes().empty());
    ASSERT_TRUE(p.controller_->SaveFile(files_.File("read.cln")));
    const std::vector<uint8_t> before = Bytes(p.controller_->CurrentImage());
    RadioOnPort1 failing(before, radiosim::Fault::WrongCount);
    failing.Press(p, Qt::Key_R);
    EXPECT_EQ(p.dialogs_.Boxes().size(), 1u);
    EXPECT_EQ(Bytes(p.controller_->CurrentImage()), before);
    EXPECT_EQ(p.form_->MessagePanel()->text().toStdString(), p.overlay_.GetText("GI_Status_CloneReadFailed"));
}

// The text editor's character palette shows every row and column whole, inside the view's frame.
TEST_F(MainWindowTest, TheTextEditorShowsItsWholePalette) {
    Program p;
    FillBank1(p.controller_->CurrentImage(), 10);
    ShowSheet(p, kBank1);
    ClickCell(p, "CL_Mch_Text", 0);
    Type("H");
    auto* editor = dynamic_cast<SegTextEditor*>(p.form_->PopupWindows()->Current());
    ASSERT_NE(editor, nullptr);
    QApplication::processEvents();
    const QWidget* shown = editor->PaletteView()->Grid()->viewport();
    EXPECT_GE(shown->height(), editor->Palette().ContentHeight());
    EXPECT_GE(shown->width(), editor->Palette().ContentWidth());
    QTest::keyClick(editor, Qt::Key_Escape);
}
