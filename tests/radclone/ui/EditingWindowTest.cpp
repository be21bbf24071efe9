// Editing through the real main window as a user does it: menus, popups, dialogs, the mouse and
// the keyboard, with confirmations that take the focus as a real message box does.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <memory>
#include <set>

#include "radclone/core/MemoryMap.h"
#include "radclone/model/BankTable.h"
#include "radclone/sheet/CellNames.h"
#include "radclone/sheet/cuiSheet.h"
#include "radclone/ui/CellPopupWindows.h"
#include "radclone/ui/SheetView.h"
#include "radclone/ui/cuiGrid.h"
#include "tests/radclone/ui/ProgramRig.h"

using namespace program_rig;

namespace {

// Channel n of the bank is set to kBaseHz + 12,500·n Hz, so 1-3 (n = 2) holds 446,031,250.
constexpr uint32_t kBaseHz = 446'006'250;

// Reads the channel's receive frequency as four bytes, most significant first, at kChannels +
// kChannelSize·ch + kChannelRx.
uint32_t Rx(Program& p, int32_t ch) {
    const cmcEeprom& im = p.controller_->CurrentImage();
    const int32_t a = memmap::kChannels + memmap::kChannelSize * ch + memmap::kChannelRx;
    return static_cast<uint32_t>(im.GetByte(a)) << 24 | im.GetByte(a + 1) << 16 | im.GetByte(a + 2) << 8 |
           im.GetByte(a + 3);
}

// Writes the same frequency to both the receive and the transmit field, most significant byte
// first (i = 0 takes bits 24–31).
void SetRx(cmcEeprom& im, int32_t ch, uint32_t hz) {
    for (int32_t off : {memmap::kChannelRx, memmap::kChannelTx}) {
        const int32_t a = memmap::kChannels + memmap::kChannelSize * ch + off;
        for (int i = 0; i < 4; ++i) im.SetByte(a + i, static_cast<uint8_t>(hz >> (24 - 8 * i)));
    }
}

class EditingWindowTest : public MainWindowTest {
protected:
    // Bank 1 of the PMR blank programming with channels 1-1..1-6 in use, 12.5 kHz apart; the grid
    // has the keyboard and every message box takes the focus while it is up.
    cuiGrid* OpenBank(Program& p, const char* descriptor = "[St_ChBank]GI_Sheet_Mch_Pmr,Bank 0", bool channels = true) {
        // Channels 1-1..1-6 are written only when channels is true; otherwise the image is left as
        // it is.
        cmcEeprom& im = p.controller_->CurrentImage();
        for (int32_t ch = 0; channels && ch < 6; ++ch) SetRx(im, ch, kBaseHz + 12'500u * static_cast<uint32_t>(ch));
        EXPECT_TRUE(p.controller_->OpenSheet(descriptor));
        SheetView* view = p.form_->CurrentSheetView();
        // With no sheet view there is no grid, and the caller's ASSERT stops the test.
        if (!view) return nullptr;
        Activate(p, p.form_);
        view->Grid()->setFocus();
        QApplication::processEvents();
        // The routine shows a modal dialog over the form and makes it the active window, then
        // closes it and reactivates the form. This takes the focus the way a real message box does
        // while it is up.
        p.dialogs_.WhileBoxShows([&p] {
            QDialog box(p.form_);
            box.setModal(true);
            box.show();
            Activate(p, &box);
            QApplication::processEvents();
            box.close();
            Activate(p, p.form_);
        });
        return view->Grid();
    }
    // Waits until the window is really active, so later key and mouse events go to it.
    static void Activate(Program&, QWidget* w) {
        w->activateWindow();
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    }
    static cuiGrid* Grid(Program& p) {
        SheetView* view = p.form_->CurrentSheetView();
        return view ? view->Grid() : nullptr;
    }
    // Finds the row whose first cell is the channel-number cell for that zero-based channel (0 is
    // 1-1); returns -1 if there is none.
    static int32_t RowOf(cuiSheet& sheet, int32_t channel) {
        for (int32_t r = 0; r < sheet.RowCount(); ++r)
            if (sheet.CapsuleAt(0, r).label == ResolveLabel("CL_Mch_No") && sheet.CapsuleAt(0, r).index == channel)
                return r;
        return -1;
    }
    // Searches every row, since the label need not appear in the first one, and returns the first
    // column that holds it, or -1.
    static int32_t ColOf(cuiSheet& sheet, const char* label) {
        for (int32_t r = 0; r < sheet.RowCount(); ++r)
            for (int32_t c = 0; c < sheet.ColCount(); ++c)
                if (sheet.CapsuleAt(c, r).label == ResolveLabel(label)) return c;
        return -1;
    }
    // Presses and releases a button on the channel's cell of that column.
    static void Click(cuiGrid* grid, int32_t channel, const char* column, Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers keys = {}) {
        cuiSheet& sheet = grid->Sheet();
        const int32_t col = ColOf(sheet, column), row = RowOf(sheet, channel);
        ASSERT_GE(col, 0);
        ASSERT_GE(row, 0);
        // Scrolls the cell into view first so that CellRect lies inside the viewport; the click
        // lands 2 dots inside its top-left corner.
        grid->MakeVisible(col, row);
        const platform::Box b = grid->CellRect(col, row);
        QTest::mouseClick(grid->viewport(), button, keys, QPoint(b.left + 2, b.top + 2));
    }
    // The next popup menu to open is answered by choosing the item of that label, with the keyboard.
    static void ChooseInNextMenu(const char* label) {
        const QPoint wanted(ResolveLabel(label), 0);
        // The timer deletes itself once it is done; the counter is shared so that every call of
        // the lambda sees the same count.
        auto* poll = new QTimer;
        auto tries = std::make_shared<int>(0);
        QObject::connect(poll, &QTimer::timeout, [poll, tries, wanted] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu && ++*tries < 100) return;
            poll->stop();
            poll->deleteLater();
            if (!menu) return;
            for (QAction* a : menu->actions()) {
                if (a->data().toPoint() != wanted) continue;
                menu->setActiveAction(a);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
            menu->close();
        });
        poll->start(0);
    }
    // The channel lines the sheet highlights.
    static std::set<int32_t> Highlighted(cuiSheet& sheet) {
        std::set<int32_t> lines;
        for (int32_t r = 0; r < sheet.RowCount(); ++r) {
            if (sheet.CapsuleAt(0, r).label != ResolveLabel("CL_Mch_No")) continue;
            for (int32_t c = sheet.GridFixedCols(); c < sheet.ColCount(); ++c)
                if (sheet.IsHighlighted(c, r)) lines.insert(sheet.CapsuleAt(0, r).index);
        }
        return lines;
    }
    // Matches the title with its ampersand removed. It emits aboutToShow so the menu builds its
    // items as it would when opened, and it stops at the first missing top menu.
    static QMenu* EditMenu(Program& p) {
        for (int i = 0; p.form_->TopMenu(i); ++i) {
            QMenu* m = p.form_->TopMenu(i);
            if (m->title().remove(QLatin1Char('&')) == QStringLiteral("Edit")) {
                emit m->aboutToShow();
                return m;
            }
        }
        return nullptr;
    }
    static std::vector<QAction*> EditItems(Program& p) {
        std::vector<QAction*> items;
        if (QMenu* m = EditMenu(p)) Collect(m, items);
        return items;
    }
    static QAction* EditItem(Program& p, const char* label) {
        for (QAction* a : EditItems(p))
            if (a->data().toPoint() == QPoint(ResolveLabel(label), 0)) return a;
        return nullptr;
    }
    static std::string Status(Program& p) { return p.form_->MessagePanel()->text().toStdString(); }
};

}  // namespace

// A question asked by a command of the right-click menu takes the focus away from the sheet;
// whatever the answer, the command finishes on the lines it was given.
TEST_F(EditingWindowTest, RightClickCommandsThatAskSurviveTheQuestionEitherWay) {
    // Each case first copies 1-1, then runs the command on 1-3. Clear empties 1-3 (-1). Delete
    // moves 1-4 and 1-5 up by one. Paste gives 1-3 the frequency of 1-1 (step 0). Cancel leaves
    // every channel unchanged.
    struct Case {
        const char* command;
        MsgAnswer answer;
        // Receive frequencies of 1-1..1-4 afterwards, in steps of 12.5 kHz from the base (-1: unused).
        std::vector<int> after;
    } cases[] = {
        {"CL_PMenu_Clear", MsgAnswer::Ok, {0, 1, -1, 3}}, {"CL_PMenu_Clear", MsgAnswer::Cancel, {0, 1, 2, 3}},
        {"CL_PMenu_Delete", MsgAnswer::Ok, {0, 1, 3, 4}}, {"CL_PMenu_Delete", MsgAnswer::Cancel, {0, 1, 2, 3}},
        {"CL_PMenu_Paste", MsgAnswer::Ok, {0, 1, 0, 3}},  {"CL_PMenu_Paste", MsgAnswer::Cancel, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + (c.answer == MsgAnswer::Ok ? " OK" : " Cancel"));
        Program p;
        cuiGrid* grid = OpenBank(p);
        ASSERT_NE(grid, nullptr);
        // The choice is set up before the right-click, since the click blocks while its menu is
        // open.
        ChooseInNextMenu("CL_PMenu_Copy");
        Click(grid, 0, "CL_Mch_FreqR", Qt::RightButton);
        // The offscreen desktop leaves the closed menu's window active; a window manager would not.
        Activate(p, p.form_);
        // Sets the answer that the command's question will get.
        p.dialogs_.Answer(c.answer);
        // The copied line stays selected: a plain click drops it before the right-click.
        Click(grid, 2, "CL_Mch_FreqR");
        ChooseInNextMenu(c.command);
        Click(grid, 2, "CL_Mch_FreqR", Qt::RightButton);
        Settle(p);
        ASSERT_EQ(p.dialogs_.Boxes().size(), 1u) << "the command asked";
        for (int32_t ch = 0; ch < 4; ++ch) {
            const int step = c.after[static_cast<size_t>(ch)];
            // A step of -1 means the channel is empty, which reads as 0 Hz.
            EXPECT_EQ(Rx(p, ch), step < 0 ? 0u : kBaseHz + 12'500u * static_cast<uint32_t>(step)) << "1-" << ch + 1;
        }
        // The sheet goes on working: the keyboard reaches it and the Edit menu holds its commands.
        ASSERT_EQ(Grid(p), grid);
        EXPECT_NE(EditItem(p, "CL_PMenu_Copy"), nullptr);
    }
}

// Opening another sheet while the right-click menu of the shown one is open ends both cleanly.
TEST_F(EditingWindowTest, ASheetChangeWhileTheRightClickMenuIsOpenEndsCleanly) {
    Program p;
    cuiGrid* grid = OpenBank(p);
    ASSERT_NE(grid, nullptr);
    bool changed = false;
    // Runs inside the right-click menu's event loop. It opens bank 1 while the menu is up, then
    // closes any menu still open so the click can return. changed is true only if a menu was open
    // and the sheet opened.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        changed = menu && p.controller_->OpenSheet("[St_ChBank]GI_Sheet_Mch_Pmr,Bank 1");
        if (auto* still = qobject_cast<QMenu*>(QApplication::activePopupWidget())) still->close();
    });
    Click(grid, 1, "CL_Mch_FreqR", Qt::RightButton);
    Settle(p);
    EXPECT_TRUE(changed);
    ASSERT_NE(Grid(p), nullptr);
    // Opening the new sheet replaced the grid.
    EXPECT_NE(Grid(p), grid);
    EXPECT_EQ(p.controller_->CurrentSheet()->GetDescriptor(), "[St_ChBank]GI_Sheet_Mch_Pmr,Bank 1");
}

// After a list popup or the bit-field dialog closes, the Edit menu holds the sheet's own
// commands again, and they act on the sheet.
TEST_F(EditingWindowTest, TheEditMenuHoldsTheSheetsCommandsAfterAPopupOrDialog) {
    // The PMR case opens a list popup; the LMR case opens the bit-field dialog.
    struct Case {
        const char* descriptor;
        const char* column;
        bool dialog;
    } cases[] = {
        {"[St_ChBank]GI_Sheet_Mch_Pmr,Bank 0", "CL_Mch_Nar", false},
        {"[St_ChBank]GI_Sheet_Mch_Lmr,Bank 0", "CL_Mch_RxCNo2", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        std::vector<MsgAnswer> none;
        Program p;
        // The LMR sheet is opened only after the LMR model has been chosen through its command.
        if (std::string(c.descriptor).find("Lmr") != std::string::npos) {
            Command(p, "CL_Model_Lmr")->trigger();
            Settle(p);
        }
        cuiGrid* grid = OpenBank(p, c.descriptor);
        ASSERT_NE(grid, nullptr);
        Click(grid, 0, c.column);
        // Return on the cell opens its popup.
        QTest::keyClick(grid, Qt::Key_Return);
        QWidget* popup = p.form_->PopupWindows()->Current();
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
        auto* popupGrid = popup->findChild<cuiGrid*>();
        ASSERT_NE(popupGrid, nullptr);
        if (c.dialog) {
            // Space toggles the current entry in the dialog's grid, and the default button then
            // accepts the dialog.
            QTest::keyClick(popupGrid, Qt::Key_Space);
            for (QPushButton* b : popup->findChildren<QPushButton*>())
                if (b->isDefault()) QTest::mouseClick(b, Qt::LeftButton);
        } else {
            // In a list, Right moves to another choice and Return takes it.
            QTest::keyClick(popupGrid, Qt::Key_Right);
            QTest::keyClick(popupGrid, Qt::Key_Return);
        }
        Settle(p);
        // Taking a choice closes the popup.
        EXPECT_EQ(p.form_->PopupWindows()->Current(), nullptr);
        Activate(p, p.form_);
        Settle(p);
        std::vector<QAction*> items = EditItems(p);
        EXPECT_EQ(EditItem(p, "CL_PMenu_NoItem"), nullptr);
        QAction* copy = EditItem(p, "CL_PMenu_Copy");
        ASSERT_NE(copy, nullptr) << "the channel menu is back";
        EXPECT_TRUE(copy->isEnabled());
        QAction* edit = EditItem(p, "CL_PMenu_Edit");
        ASSERT_NE(edit, nullptr);
        // "Edit..." acts on the sheet's cursor cell: the list or dialog opens again.
        edit->trigger();
        Settle(p);
        EXPECT_NE(p.form_->PopupWindows()->Current(), nullptr);
        p.form_->PopupWindows()->CloseAll();
        Settle(p);
    }
}

// A plain click moves the cursor and drops the range; Shift+click, Shift+arrows and a drag
// extend it; a command acts on exactly the highlighted lines; the summary and "New" rows never
// join a range.
TEST_F(EditingWindowTest, TheHighlightedLinesAreTheLinesACommandActsOn) {
    // Each case selects through the grid and lists the zero-based channels expected to be
    // highlighted; Clear must then empty exactly those channels.
    struct Case {
        const char* what;
        std::function<void(Program&, cuiGrid*)> select;
        std::set<int32_t> lines;
    } cases[] = {
        {"two plain clicks",
         [](Program&, cuiGrid* g) {
             Click(g, 0, "CL_Mch_FreqR");
             Click(g, 2, "CL_Mch_FreqR");
         },
         {2}},
        {"shift+click from the channel after the summary row",
         [](Program&, cuiGrid* g) {
             Click(g, 0, "CL_Mch_FreqR");
             Click(g, 2, "CL_Mch_FreqR", Qt::LeftButton, Qt::ShiftModifier);
         },
         {0, 1, 2}},
        {"shift+down twice",
         [](Program&, cuiGrid* g) {
             Click(g, 1, "CL_Mch_FreqR");
             QTest::keyClick(g, Qt::Key_Down, Qt::ShiftModifier);
             QTest::keyClick(g, Qt::Key_Down, Qt::ShiftModifier);
         },
         {1, 2, 3}},
        {"a drag",
         [](Program&, cuiGrid* g) {
             cuiSheet& s = g->Sheet();
             const int32_t col = ColOf(s, "CL_Mch_FreqR");
             const platform::Box a = g->CellRect(col, RowOf(s, 2)), b = g->CellRect(col, RowOf(s, 4));
             QTest::mousePress(g->viewport(), Qt::LeftButton, {}, QPoint(a.left + 2, a.top + 2));
             // QTest has no move with a button held down, so the move is built with LeftButton
             // held and sent straight to the viewport.
             QMouseEvent move(QEvent::MouseMove, QPointF(b.left + 2, b.top + 2),
                              g->viewport()->mapToGlobal(QPointF(b.left + 2, b.top + 2)), Qt::NoButton, Qt::LeftButton,
                              Qt::NoModifier);
             QApplication::sendEvent(g->viewport(), &move);
             QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, QPoint(b.left + 2, b.top + 2));
         },
         {2, 3, 4}},
        {"shift+up onto the summary row",
         [](Program&, cuiGrid* g) {
             // Shift+Up reaches the summary row, which never joins a range; the Shift+click that
             // follows leaves only 1-2 highlighted.
             Click(g, 0, "CL_Mch_FreqR");
             QTest::keyClick(g, Qt::Key_Up, Qt::ShiftModifier);
             Click(g, 1, "CL_Mch_FreqR", Qt::LeftButton, Qt::ShiftModifier);
         },
         {1}},
        {"a plain click after a choice from a list opened by a double click",
         [](Program& p, cuiGrid* g) {
             Click(g, 0, "CL_Mch_RfPo");
             const platform::Box b = g->CellRect(g->Sheet().Col(), g->Sheet().Row());
             const QPoint at(b.left + 2, b.top + 2);
             // The list opens on the second press: the button's release goes to the list.
             QTest::mousePress(g->viewport(), Qt::LeftButton, {}, at);
             QMouseEvent twice(QEvent::MouseButtonDblClick, at, g->viewport()->mapToGlobal(at), Qt::LeftButton,
                               Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(g->viewport(), &twice);
             QWidget* popup = p.form_->PopupWindows()->Current();
             ASSERT_NE(popup, nullptr);
             auto* pg = popup->findChild<cuiGrid*>();
             ASSERT_NE(pg, nullptr);
             // Return takes the list's current choice and closes the popup.
             QTest::keyClick(pg, Qt::Key_Return);
             Settle(p);
             Activate(p, p.form_);
             // Activation and focus go back to the grid before the plain click, so that the click
             // lands on the sheet.
             g->setFocus();
             Click(g, 2, "CL_Mch_FreqR");
         },
         {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Program p;
        cuiGrid* grid = OpenBank(p);
        ASSERT_NE(grid, nullptr);
        c.select(p, grid);
        cuiSheet& sheet = grid->Sheet();
        EXPECT_EQ(Highlighted(sheet), c.lines);
        // Clear empties exactly those lines.
        QAction* clear = EditItem(p, "CL_PMenu_Clear");
        ASSERT_NE(clear, nullptr);
        clear->trigger();
        Settle(p);
        // All six channels start with a frequency, so a channel reads 0 exactly when it was one of
        // the highlighted lines.
        for (int32_t ch = 0; ch < 6; ++ch) EXPECT_EQ(Rx(p, ch) == 0, c.lines.count(ch) == 1) << "1-" << ch + 1;
    }
}

// The keys the menus show work while the grid has the focus.
TEST_F(EditingWindowTest, TheMenusShortcutsWorkFromTheGrid) {
    Program p;
    cuiGrid* grid = OpenBank(p);
    ASSERT_NE(grid, nullptr);
    // The number of used channels in bank 0 before editing, for checking that delete and insert
    // change it by one.
    const int32_t bankCount = banktable::Count(p.controller_->CurrentImage(), 0);
    Click(grid, 0, "CL_Mch_FreqR");
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    Click(grid, 3, "CL_Mch_FreqR");
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    // Ctrl+C on 1-1 and Ctrl+V on 1-4 put kBaseHz into 1-4.
    EXPECT_EQ(Rx(p, 3), kBaseHz) << "Ctrl+C, Ctrl+V";
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(Rx(p, 3), 0u) << "Shift+Del clears";
    Click(grid, 1, "CL_Mch_FreqR");
    // Ctrl+Down on 1-2 swaps it with 1-3: 1-3 now holds step 1, and 1-2 holds step 2.
    QTest::keyClick(grid, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(Rx(p, 2), kBaseHz + 12'500u) << "Ctrl+Down carries 1-2 down";
    EXPECT_EQ(Rx(p, 1), kBaseHz + 25'000u);
    QTest::keyClick(grid, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(Rx(p, 1), kBaseHz + 12'500u) << "Ctrl+Up carries it back";
    // Deleting 1-2 moves 1-3's 25 kHz step up into 1-2 and drops the count by one. The insert then
    // puts a blank at 1-2, shifts it back down, and restores the count.
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Rx(p, 1), kBaseHz + 25'000u) << "Ctrl+Del deletes 1-2, the channels after it move up";
    EXPECT_EQ(banktable::Count(p.controller_->CurrentImage(), 0), bankCount - 1);
    QTest::keyClick(grid, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(Rx(p, 1), 0u) << "Ctrl+Ins inserts a blank channel";
    EXPECT_EQ(Rx(p, 2), kBaseHz + 25'000u);
    EXPECT_EQ(banktable::Count(p.controller_->CurrentImage(), 0), bankCount);
}

// Undo and Redo sit in the Edit menu with their keys and say what they did; the caption marks
// unsaved changes.
TEST_F(EditingWindowTest, UndoAndRedoAreInTheEditMenuAndTheCaptionMarksChanges) {
    Program p;
    // The channels are not written here, so 1-5 starts at 0 Hz, the value that undo must bring
    // back.
    cuiGrid* grid = OpenBank(p, "[St_ChBank]GI_Sheet_Mch_Pmr,Bank 0", false);
    ASSERT_NE(grid, nullptr);
    Settle(p);
    EXPECT_EQ(ShownCaption(p), "Untitled - " + p.Title());
    Click(grid, 4, "CL_Mch_FreqR");
    // Typing "1" opens the editor with that digit, and "50" follows it: "150" is stored as
    // 150,000,000 Hz.
    QTest::keyClick(grid, Qt::Key_1);
    ASSERT_TRUE(grid->Editor()->isVisible());
    QTest::keyClicks(grid->Editor(), QStringLiteral("50"));
    QTest::keyClick(grid->Editor(), Qt::Key_Return);
    Settle(p);
    EXPECT_EQ(Rx(p, 4), 150'000'000u);
    EXPECT_EQ(ShownCaption(p), "*Untitled - " + p.Title());
    QAction* undo = nullptr;
    QAction* redo = nullptr;
    // Undo is found by its single shortcut, Ctrl+Z; Redo must carry both Ctrl+Y and Ctrl+Shift+Z.
    for (QAction* a : EditItems(p)) {
        if (a->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_Z)) undo = a;
        if (a->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Y)) &&
            a->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)))
            redo = a;
    }
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(redo, nullptr);
    undo->trigger();
    Settle(p);
    EXPECT_EQ(Rx(p, 4), 0u);
    EXPECT_EQ(Status(p), "Undone: 1-5");
    // Undoing the only change gets back to the saved state, so the asterisk leaves the caption.
    EXPECT_EQ(ShownCaption(p), "Untitled - " + p.Title()) << "back at the saved state";
    // Redo is done through its key on the grid rather than through the menu action.
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    Settle(p);
    EXPECT_EQ(Rx(p, 4), 150'000'000u);
    EXPECT_EQ(Status(p), "Redone: 1-5");
}
