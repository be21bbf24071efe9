/*
 * Tests the maker-mode debug windows, the EEPROM hex view, the byte compare, and the two cell
 * editors: the character pattern editor and the channel name editor. The fixture writes cells
 * directly through the model codec (TypeInto), reads raw image bytes (Bytes), finds open windows
 * by class among the form's children (Windows), and puts a grid's cursor on a named cell with a
 * real click (OpenAt). Tests then drive the editors with Qt key and mouse events and compare image
 * bytes or compare lines with what they expect.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstdio>

#include "radclone/app/DebugTools.h"
#include "radclone/core/MemoryMap.h"
#include "radclone/sheet/CellNames.h"
#include "radclone/sheet/EventNumbers.h"
#include "radclone/sheet/cmcEvMan.h"
#include "radclone/sheet/cuiSheet.h"
#include "radclone/ui/CellPopupWindows.h"
#include "radclone/ui/DebugWindows.h"
#include "radclone/ui/SegmentWindows.h"
#include "radclone/ui/SheetView.h"
#include "radclone/ui/cuiGrid.h"
#include "tests/radclone/ui/ProgramRig.h"

using namespace program_rig;

namespace {

class SegmentWindowTest : public MainWindowTest {
protected:
    // Shows a sheet, gives its grid the keyboard and puts the cursor on the cell (label, index).
    cuiGrid* OpenAt(Program& p, const std::string& descriptor, const char* label, int32_t index) {
        // A failed open is only recorded as a failure; a missing view then returns null, which
        // callers check with ASSERT_NE.
        EXPECT_TRUE(p.controller_->OpenSheet(descriptor));
        SheetView* view = p.form_->CurrentSheetView();
        if (!view) return nullptr;
        // Key clicks go to the widget with focus only in an active window, so the form is
        // activated and waited for before the grid takes focus.
        p.form_->activateWindow();
        QApplication::setActiveWindow(p.form_);
        EXPECT_TRUE(QTest::qWaitForWindowActive(p.form_));
        cuiGrid* grid = view->Grid();
        grid->setFocus();
        cuiSheet& sheet = grid->Sheet();
        // Scans every cell for the capsule with this label and index. The first match wins; if
        // none exists, the failure is recorded and null is returned.
        for (int32_t r = 0; r < sheet.RowCount(); ++r) {
            for (int32_t c = 0; c < sheet.ColCount(); ++c) {
                const cmcCellCapsule& cap = sheet.CapsuleAt(c, r);
                if (cap.label != ResolveLabel(label) || cap.index != index) continue;
                // Scrolling the cell into view first makes its rectangle valid viewport
                // coordinates. The click lands 2 pixels inside its top-left corner, and the sheet
                // cursor must follow it.
                grid->MakeVisible(c, r);
                const platform::Box b = grid->CellRect(c, r);
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(b.left + 2, b.top + 2));
                EXPECT_EQ(sheet.Col(), c);
                EXPECT_EQ(sheet.Row(), r);
                return grid;
            }
        }
        ADD_FAILURE() << "no cell " << label << "[" << index << "]";
        return nullptr;
    }
    static void TypeInto(Program& p, const char* category, const char* label, int32_t index, const std::string& text) {
        // The capsule is a local, so the cell object pointing at it must not outlive this call.
        cmcCellCapsule cell;
        cell.category = ResolveCategory(category);
        cell.label = ResolveLabel(label);
        cell.index = index;
        cmcCellObj r;
        r.capsule = &cell;
        r.inputKind = cmcCellObj::kEditorText;
        r.inputText = text;
        // Sends the text as if typed into the cell's editor, straight to the model codec, which
        // changes the image without opening any sheet.
        p.controller_->ModelCodec()(r, false);
    }
    static std::string Bytes(Program& p, int32_t address, int32_t n) {
        std::string s;
        // Reads n raw bytes of the current image from address on, as a string for direct
        // comparison with byte literals.
        for (int32_t i = 0; i < n; ++i) s += static_cast<char>(p.controller_->CurrentImage().GetByte(address + i));
        return s;
    }
    // The open windows of a class (they carry no meta-object of their own, so not findChildren<T*>).
    template <class T>
    static std::vector<T*> Windows(Program& p) {
        // Pending events run first, so windows opened or closed by events just sent are counted as
        // they now stand.
        QApplication::processEvents();
        std::vector<T*> found;
        for (QWidget* w : p.form_->findChildren<QWidget*>())
            if (auto* t = dynamic_cast<T*>(w)) found.push_back(t);
        return found;
    }
};

}  // namespace

TEST_F(SegmentWindowTest, DebugMenuShowsInMakerModeOnly) {
    Program p;
    auto debugMenu = [&]() -> QAction* {
        for (QAction* a : p.form_->menuBar()->actions())
            if (a->text() == QStringLiteral("&Debug")) return a;
        return nullptr;
    };
    ASSERT_NE(debugMenu(), nullptr);
    EXPECT_FALSE(debugMenu()->isVisible());
    // The Ok answer is queued before entering maker mode for any message box that step shows.
    p.dialogs_.Answer(MsgAnswer::Ok);
    p.controller_->EnterMakerMode();
    ASSERT_TRUE(p.controller_->MakerMode());
    // The menus are rebuilt on the next turn of the event loop.
    QApplication::processEvents();
    EXPECT_TRUE(debugMenu()->isVisible());
    // Its first item opens a free debug window.
    QMenu* menu = debugMenu()->menu();
    // aboutToShow is emitted by hand before each trigger so the menu fills its actions as a real
    // opening would.
    menu->aboutToShow();
    ASSERT_FALSE(menu->actions().isEmpty());
    menu->actions().front()->trigger();
    EXPECT_EQ(Windows<cuiDebugWin>(p).size(), 1u);
    menu->aboutToShow();
    ASSERT_GE(menu->actions().size(), 2);
    menu->actions()[1]->trigger();
    EXPECT_EQ(Windows<cuiEeDebugWin>(p).size(), 1u);
}

TEST_F(SegmentWindowTest, EveryOpenDebugWindowReceivesTheDebugLines) {
    Program p;
    p.program_events().SendEvent(EvNo::OpenFreeDebug);
    p.program_events().SendEvent(EvNo::OpenFreeDebug);
    std::vector<cuiDebugWin*> windows = Windows<cuiDebugWin>(p);
    ASSERT_EQ(windows.size(), 2u);
    p.program_events().SendEventText(EvNo::DebugText, 0, 0, "first line");
    p.program_events().SendEventText(EvNo::DebugText, 0, 0, "second line");
    for (cuiDebugWin* w : windows) {
        EXPECT_EQ(w->Text()->toPlainText(), QStringLiteral("first line\nsecond line"));
        // HeightFor maps the form height to the window height. The points checked are 100 to 100,
        // 50 to 100 and 1001 to 800.
        EXPECT_EQ(w->height(), cuiDebugWin::HeightFor(p.form_->height()));
    }
    EXPECT_EQ(cuiDebugWin::HeightFor(100), 100) << "never lower than 100";
    EXPECT_EQ(cuiDebugWin::HeightFor(50), 100);
    EXPECT_EQ(cuiDebugWin::HeightFor(1001), 800);
    // A closed window stops listening; the other goes on.
    windows[0]->close();
    QApplication::processEvents();
    p.program_events().SendEventText(EvNo::DebugText, 0, 0, "third line");
    std::vector<cuiDebugWin*> left = Windows<cuiDebugWin>(p);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left[0]->Text()->toPlainText().endsWith(QStringLiteral("third line")));
}

TEST_F(SegmentWindowTest, CompareListsChangesOnceAndSetCompMovesTheBase) {
    Program p;
    // Builds one expected compare line in the "AAAA : WW -> NN" form from the address, the old
    // byte and the image's current byte.
    auto line = [&](int32_t address, uint8_t was) {
        char text[32];
        std::snprintf(text, sizeof text, "%04X : %02X -> %02X", address, was,
                      p.controller_->CurrentImage().GetByte(address));
        return std::string(text);
    };
    const int32_t rx = memmap::kChannels + memmap::kChannelRx;
    const uint8_t rxWas = p.controller_->CurrentImage().GetByte(rx + 1);
    TypeInto(p, "CT_Mch", "CL_Mch_FreqR", 0, "146.52");
    // The first compare is against the initial image, and each compare moves the base: an
    // immediate second call lists nothing.
    std::vector<std::string> lines = p.controller_->DebugCompare();
    EXPECT_NE(std::find(lines.begin(), lines.end(), line(rx + 1, rxWas)), lines.end())
        << "the channel's RX frequency is listed against the initial image";
    EXPECT_TRUE(p.controller_->DebugCompare().empty()) << "opened again at once it lists nothing";

    // Set Comp in the EEPROM window: only later changes count.
    TypeInto(p, "CT_Mch", "CL_Mch_FreqR", 0, "146.5");
    p.program_events().SendEvent(EvNo::OpenEepromDebug);
    std::vector<cuiEeDebugWin*> ee = Windows<cuiEeDebugWin>(p);
    ASSERT_EQ(ee.size(), 1u);
    ee[0]->SetCompButton()->click();
    // The name cell edits bytes 3..7 of the name, the characters the radio shows.
    const int32_t shown = memmap::kChannels + memmap::kChannelShownName;
    // The old first two shown-name bytes are kept, so that typing "AB" must produce exactly those
    // two lines first.
    const std::string name = Bytes(p, shown, 2);
    TypeInto(p, "CT_Mch", "CL_Mch_Text", 0, "AB");
    const std::vector<std::string> expected{line(shown, static_cast<uint8_t>(name[0])),
                                            line(shown + 1, static_cast<uint8_t>(name[1]))};
    lines = p.controller_->DebugCompare();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 2), expected);
    for (const std::string& l : lines) {
        const int32_t address = std::stoi(l.substr(0, 4), nullptr, 16);
        EXPECT_FALSE(address >= rx && address < rx + 8) << l << ": the frequencies changed before Set Comp";
    }

    // The compare window shows the lines over the tree panel.
    const uint8_t third = p.controller_->CurrentImage().GetByte(shown + 2);
    TypeInto(p, "CT_Mch", "CL_Mch_Text", 0, "ABC");
    p.program_events().SendEvent(EvNo::OpenDebugCompare);
    std::vector<DebugCompareWindow*> compare = Windows<DebugCompareWindow>(p);
    ASSERT_EQ(compare.size(), 1u);
    // Only the third name character changed since the last compare, so the window holds that one
    // line.
    EXPECT_EQ(compare[0]->Text()->toPlainText().toStdString(), line(shown + 2, third));
    EXPECT_EQ(compare[0]->size(), p.form_->TreePanel()->size());
    compare[0]->CloseButton()->click();
}

TEST_F(SegmentWindowTest, EepromWindowShowsTheImageAsHexRows) {
    Program p;
    p.program_events().SendEvent(EvNo::OpenEepromDebug);
    std::vector<cuiEeDebugWin*> ee = Windows<cuiEeDebugWin>(p);
    ASSERT_EQ(ee.size(), 1u);
    cuiSheet& sheet = ee[0]->Sheet();
    // One header row plus one row per 16 bytes.
    EXPECT_EQ(sheet.RowCount(), 1 + p.controller_->CurrentImage().GetSize() / 16);
    const cmcCellCapsule& adr = sheet.CapsuleAt(0, 0x4C);
    // Row 0x4C is data row 0x4B, since row 0 is the header; 0x4B * 16 = 0x4B0, shown as "04B0".
    EXPECT_EQ(debugtools::EepromCellText(p.controller_->CurrentImage(), adr.label, adr.index), "04B0");
    TypeInto(p, "CT_Mch", "CL_Mch_FreqR", 0, "146.52");
    TypeInto(p, "CT_Mch", "CL_Mch_Text", 0, "Z");
    cmcCellObj r;
    // Column 1 + 0xD on that row is byte 0x4B0 + 0xD = 0x4BD; the typed "Z" must read back as its
    // hex code "5A".
    r.capsule = &sheet.CapsuleAt(1 + 0xD, 0x4C);  // 0x04BD: the first character the radio shows
    sheet.Codec(r, false);
    EXPECT_EQ(r.outputText, "5A");
    EXPECT_LE(ee[0]->height(), p.screen_.Height() / 2 + 100);
    ee[0]->CloseButton()->click();
    EXPECT_TRUE(Windows<cuiEeDebugWin>(p).empty());
}

TEST_F(SegmentWindowTest, PatternEditorTogglesSegmentsAndOkWritesThePattern) {
    Program p;
    cuiGrid* grid = OpenAt(p, "[St_Common]GI_Sheet_CEdit", "CL_CEdit", 2);
    ASSERT_NE(grid, nullptr);
    QTest::keyClick(grid, Qt::Key_Return);
    auto* editor = dynamic_cast<cuiSegEdit*>(p.form_->PopupWindows()->Current());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Character Editor"));
    // Model coordinates are mapped to editor pixels, so the clicks hit the intended segments
    // whatever the editor's scale.
    const platform::Point top = editor->Model().ToEditor({50, 6});
    const platform::Point slash = editor->Model().ToEditor({72, 40});
    QTest::mouseClick(editor->Area(), Qt::LeftButton, {}, QPoint(top.x, top.y));
    QTest::mouseClick(editor->Area(), Qt::LeftButton, {}, QPoint(slash.x, slash.y));
    // Two clicks on the same segment are checked together with the click outside every segment;
    // the result must be the pattern 0x2020.
    QTest::mouseClick(editor->Area(), Qt::RightButton, {}, QPoint(slash.x, slash.y));
    QTest::mouseClick(editor->Area(), Qt::LeftButton, {}, QPoint(12, 12));  // outside every segment
    EXPECT_EQ(editor->Model().Pattern(), 0x2020);
    editor->OkButton()->click();
    QApplication::processEvents();
    // The pattern of index 2 is the two bytes at offset 4 of the custom characters.
    EXPECT_EQ(Bytes(p, memmap::kCustomChars + 4, 2), std::string("\x20\x20", 2));

    // Cancel leaves the pattern alone.
    QTest::keyClick(grid, Qt::Key_Return);
    editor = dynamic_cast<cuiSegEdit*>(p.form_->PopupWindows()->Current());
    ASSERT_NE(editor, nullptr);
    // A toggle followed by Cancel must leave the two bytes as Ok last wrote them.
    QTest::mouseClick(editor->Area(), Qt::LeftButton, {}, QPoint(top.x, top.y));
    editor->CancelButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(Bytes(p, memmap::kCustomChars + 4, 2), std::string("\x20\x20", 2));
}

TEST_F(SegmentWindowTest, TextEditorTakesTheTypedAndPickedCharacters) {
    Program p;
    TypeInto(p, "CT_Mch", "CL_Mch_FreqR", 0, "146.52");
    cuiGrid* grid = OpenAt(p, "[St_ChBank]GI_Sheet_Mch_Pmr,Bank 0", "CL_Mch_Text", 0);
    ASSERT_NE(grid, nullptr);
    const std::string rx = Bytes(p, memmap::kChannels + memmap::kChannelRx, 4);
    // A printable key on the grid opens the name editor with that character already typed.
    QTest::keyClick(grid, 'H');
    auto* editor = dynamic_cast<SegTextEditor*>(p.form_->PopupWindows()->Current());
    ASSERT_NE(editor, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(editor->Edit()->text(), QStringLiteral("H"));
    QTest::keyClicks(editor->Edit(), QStringLiteral("I "));
    // The palette's first character is user character 0x10.
    cuiSheet& palette = editor->Palette();
    editor->PaletteView()->Grid()->setFocus();
    ASSERT_EQ(palette.CapsuleAt(palette.Col(), palette.Row()).index, 0x10);
    // Return in the palette inserts the current character. The edit shows it as "%10", while the
    // preview holds the raw byte 0x10.
    QTest::keyClick(editor->PaletteView()->Grid(), Qt::Key_Return);
    EXPECT_EQ(editor->Edit()->text(), QStringLiteral("HI %10"));
    EXPECT_EQ(editor->Preview()->Text(), std::string("HI \x10", 4));
    // 40 extra X's test truncation: "HI %10" plus X's is cut to the five characters H, I, space,
    // 0x10, X.
    editor->Edit()->setText(editor->Edit()->text() + QString(40, QLatin1Char('X')));
    editor->OkButton()->click();
    QApplication::processEvents();
    // The radio shows the last five bytes of a channel's name: the cell edits those.
    EXPECT_EQ(Bytes(p, memmap::kChannels, 8), std::string("   HI \x10X", 8));
    EXPECT_EQ(Bytes(p, memmap::kChannels + memmap::kChannelRx, 4), rx) << "the frequency after the name is untouched";

    // Backspace opens the editor on the current text; Escape leaves it.
    QTest::keyClick(grid, Qt::Key_Backspace);
    editor = dynamic_cast<SegTextEditor*>(p.form_->PopupWindows()->Current());
    ASSERT_NE(editor, nullptr);
    QApplication::processEvents();
    // Backspace opens the editor on the stored five characters, all selected, so typing replaces
    // the whole name.
    EXPECT_EQ(editor->Edit()->selectedText(), editor->Edit()->text()) << "typing replaces the whole text";
    EXPECT_EQ(editor->Edit()->text(), QStringLiteral("HI %10X"));
    editor->Edit()->setText(QStringLiteral("OTHER"));
    // Escape discards "OTHER"; the bytes stay as the Ok above wrote them.
    QTest::keyClick(editor, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(Bytes(p, memmap::kChannels, 8), std::string("   HI \x10X", 8));
}

// The editor stores Unicode text in the radio's code page (Windows-1252) as the command line
// does, counts the characters against the field and says what the radio cannot show.
TEST_F(SegmentWindowTest, TextEditorConvertsCountsAndNamesWhatTheRadioCannotShow) {
    Program p;
    TypeInto(p, "CT_Mch", "CL_Mch_FreqR", 0, "146.52");
    cuiGrid* grid = OpenAt(p, "[St_ChBank]GI_Sheet_Mch_Pmr,Bank 0", "CL_Mch_Text", 0);
    ASSERT_NE(grid, nullptr);
    QTest::keyClick(grid, Qt::Key_Return);
    auto* editor = dynamic_cast<SegTextEditor*>(p.form_->PopupWindows()->Current());
    ASSERT_NE(editor, nullptr);
    editor->Edit()->setText(QString::fromUtf8("A\u00e9\u20acB\u4e2d"));
    // Windows-1252 maps é to 0xE9 and € to 0x80. The CJK character has no code there and is absent
    // from the preview, leaving 4 of the 5 characters.
    EXPECT_EQ(editor->Preview()->Text(), std::string("A\xE9\x80"
                                                     "B"));
    const QString info = editor->Info()->text();
    EXPECT_TRUE(info.startsWith(QStringLiteral("4 of 5 characters."))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("lacks becomes a blank"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QString::fromUtf8("shows a blank for \u00e9\u20ac."))) << info.toStdString();
    editor->Edit()->setText(QString::fromUtf8("NORTHERN"));
    // An eight-character name against a five-character field reports the overflow and says that
    // only the first five are kept.
    EXPECT_TRUE(editor->Info()->text().startsWith(QStringLiteral("8 of 5 characters. Only the first 5 are kept.")))
        << editor->Info()->text().toStdString();
    editor->Edit()->setText(QString::fromUtf8("A\u00e9\u20acB"));
    p.form_->grab().save(QStringLiteral("/tmp/rules-editor-main.png"));
    editor->grab().save(QStringLiteral("/tmp/rules-editor.png"));
    editor->OkButton()->click();
    QApplication::processEvents();
    // Four characters fill a five-byte field: "A", 0xE9, 0x80, "B", followed by one padding blank.
    EXPECT_EQ(Bytes(p, memmap::kChannels + 3, 5), std::string("A\xE9\x80"
                                                              "B ",
                                                              5));
}
