/*
 * Tests that drive the bank sheet of the main window with real key and mouse events and check the
 * image bytes behind it. SheetWindowTest opens the first bank, activates the window and focuses
 * the grid, so key clicks reach the grid; each test then works on that grid through a fresh
 * Program. One test types a receive frequency and follows it through undo, redo and Escape.
 * Another picks a power level through a list popup. The last right-clicks a cell and reads the
 * context menu.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "radclone/sheet/CellNames.h"
#include "radclone/sheet/cuiMenu.h"
#include "radclone/sheet/cuiSheet.h"
#include "radclone/ui/CellPopupWindows.h"
#include "radclone/ui/SheetView.h"
#include "radclone/ui/cuiGrid.h"
#include "tests/radclone/ui/ProgramRig.h"

using namespace program_rig;

namespace {

// Image byte offsets the tests read directly: Rx0 reads four bytes from kChannel0Rx, and the popup
// test reads the low two bits at kChannel0Options.
constexpr int32_t kChannel0Rx = 1210 + 8;
constexpr int32_t kChannel0Options = 1210 + 20;

// Joins the four bytes most significant first, so the typed 146.52 reads back as 146520000 only if
// the image stores it in that order.
uint32_t Rx0(Program& p) {
    const cmcEeprom& im = p.controller_->CurrentImage();
    return static_cast<uint32_t>(im.GetByte(kChannel0Rx)) << 24 | im.GetByte(kChannel0Rx + 1) << 16 |
           im.GetByte(kChannel0Rx + 2) << 8 | im.GetByte(kChannel0Rx + 3);
}

class SheetWindowTest : public MainWindowTest {
protected:
    // Opens the first bank's channels and gives the grid the keyboard.
    cuiGrid* OpenBank(Program& p) {
        EXPECT_TRUE(p.controller_->OpenSheet("[St_ChBank]GI_Sheet_Mch_Pmr,Bank 0"));
        SheetView* view = p.form_->CurrentSheetView();
        if (!view) return nullptr;
        p.form_->activateWindow();
        QApplication::setActiveWindow(p.form_);
        EXPECT_TRUE(QTest::qWaitForWindowActive(p.form_));
        view->Grid()->setFocus();
        return view->Grid();
    }
    // MakeVisible runs first so the rectangle lies inside the viewport, and the click lands two
    // pixels inside the cell's top-left corner.
    static void ClickCell(cuiGrid* grid, int32_t col, int32_t row, Qt::MouseButton button = Qt::LeftButton) {
        grid->MakeVisible(col, row);
        const platform::Box b = grid->CellRect(col, row);
        QTest::mouseClick(grid->viewport(), button, {}, QPoint(b.left + 2, b.top + 2));
    }
    // Returns -1 when no capsule in the row carries the label; callers assert a column was found.
    static int32_t ColumnOf(cuiSheet& sheet, int32_t row, const char* label) {
        for (int32_t c = 0; c < sheet.ColCount(); ++c)
            if (sheet.CapsuleAt(c, row).label == ResolveLabel(label)) return c;
        return -1;
    }
};

}  // namespace

TEST_F(SheetWindowTest, TypedFrequencyGoesIntoTheImageAndUndoRedoFollowIt) {
    Program p;
    cuiGrid* grid = OpenBank(p);
    ASSERT_NE(grid, nullptr);
    // A digit on an unused channel goes to its receive frequency cell and opens the editor there.
    QTest::keyClick(grid, Qt::Key_Down);  // from the bank summary to the first channel
    // The digit both opens the editor and becomes its first character, so typing "46.52" after it
    // completes 146.52.
    QTest::keyClick(grid, Qt::Key_1);
    ASSERT_TRUE(grid->Editor()->isVisible());
    QTest::keyClicks(grid->Editor(), QStringLiteral("46.52"));
    QTest::keyClick(grid->Editor(), Qt::Key_Return);
    EXPECT_FALSE(grid->Editor()->isVisible());
    EXPECT_EQ(Rx0(p), 146520000u);
    EXPECT_TRUE(p.controller_->Modified());

    QTest::keyClick(p.form_, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Rx0(p), 0u);
    EXPECT_FALSE(p.controller_->Modified()) << "undo back to the saved state";
    QTest::keyClick(p.form_, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Rx0(p), 146520000u);
    EXPECT_TRUE(p.controller_->Modified());

    // Escape leaves the cell as it was.
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_TRUE(grid->Editor()->isVisible());
    QTest::keyClicks(grid->Editor(), QStringLiteral("150"));
    QTest::keyClick(grid->Editor(), Qt::Key_Escape);
    EXPECT_FALSE(grid->Editor()->isVisible());
    EXPECT_EQ(Rx0(p), 146520000u);
}

TEST_F(SheetWindowTest, AListCellOpensItsPopupBesideTheCellAndTakesTheChoice) {
    Program p;
    cuiGrid* grid = OpenBank(p);
    ASSERT_NE(grid, nullptr);
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_1);
    QTest::keyClicks(grid->Editor(), QStringLiteral("46.52"));
    QTest::keyClick(grid->Editor(), Qt::Key_Return);
    cuiSheet& sheet = grid->Sheet();
    const int32_t row = sheet.Row();
    const int32_t power = ColumnOf(sheet, row, "CL_Mch_RfPo");
    ASSERT_GE(power, 0);
    ClickCell(grid, power, row);
    EXPECT_EQ(sheet.Col(), power);
    // Only the low two bits are compared: one step right in the popup is expected to give (before
    // + 1) & 3, so 3 wraps to 0.
    const uint8_t before = p.controller_->CurrentImage().GetByte(kChannel0Options) & 3;
    QTest::keyClick(grid, Qt::Key_Return);
    QWidget* popup = p.form_->PopupWindows()->Current();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    // Only the cell's left edge is mapped to global coordinates, because the check compares x
    // positions alone.
    const QRect cell(grid->viewport()->mapToGlobal(QPoint(grid->CellRect(power, row).left, 0)), QSize(1, 1));
    EXPECT_GE(popup->x(), cell.x()) << "the popup opens at the cell";
    auto* popupGrid = popup->findChild<cuiGrid*>();
    ASSERT_NE(popupGrid, nullptr);
    QTest::keyClick(popupGrid, Qt::Key_Right);
    QTest::keyClick(popupGrid, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(p.controller_->CurrentImage().GetByte(kChannel0Options) & 3, (before + 1) & 3);
    EXPECT_EQ(p.form_->PopupWindows()->Current(), nullptr) << "a choice closes the popup";
}

TEST_F(SheetWindowTest, RightClickSelectsTheCellAndOpensItsMenu) {
    Program p;
    cuiGrid* grid = OpenBank(p);
    ASSERT_NE(grid, nullptr);
    cuiSheet& sheet = grid->Sheet();
    // Two rows below the cursor, so the check on sheet.Row() proves the right click moved it.
    const int32_t row = sheet.Row() + 2;
    // The menu is modal while it shows: read it, then close it.
    QStringList shown;
    // The zero-delay timer fires inside the modal loop that the right-click starts; it collects
    // the action texts and closes the menu so that ClickCell returns.
    QTimer::singleShot(0, [&shown] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* a : menu->actions())
                if (!a->isSeparator()) shown << a->text();
            menu->close();
        }
    });
    ClickCell(grid, 1, row, Qt::RightButton);
    EXPECT_EQ(sheet.Row(), row);
    EXPECT_EQ(sheet.Col(), 1);
    EXPECT_TRUE(shown.contains(QStringLiteral("Copy channels"))) << shown.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Edit...")));
}
