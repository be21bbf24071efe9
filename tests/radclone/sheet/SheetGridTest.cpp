/*
 * Drives live sheets through a recording grid and a scripted codec. The tests cover cursor
 * placement and movement, joined and trailing cells, line ranges and the inline editor. They also
 * cover repeated and redirected commands, popup links, refresh bits, menus, the bit-field editor
 * and cells that paint themselves. Each LiveSheet builds its sheet from cell lines and attaches a
 * RecordingGrid, after which the sheet has placed its cursor and set the grid's enabled state.
 * Every codec request goes through one lambda that logs it, fills a default reply and then lets
 * the test's answer change it.
 */
#include <gtest/gtest.h>

#include "radclone/sheet/BitFieldEditor.h"
#include "radclone/sheet/CellNames.h"
#include "radclone/sheet/CellPainter.h"
#include "radclone/sheet/cuiMenu.h"
#include "tests/radclone/sheet/GridDoubles.h"
#include "tests/radclone/sheet/SheetTestSupport.h"

namespace {

// A sheet on a recording grid whose codec records every request and answers from a script.
struct LiveSheet {
    explicit LiveSheet(const std::vector<std::string>& cells, const std::string& style = "", bool popup = false,
                       bool scrollBars = true)
        : bench(SheetBench::Sheet(cells, style)) {
        // Captures this, so a LiveSheet must stay where it was constructed; the codec is installed
        // before Build. Only command-input reads are left out of requests, so it holds the
        // commands and inputs tests check.
        bench.env.codec = [this](cmcCellObj& r, bool allowRefresh) {
            Seen seen{r.command, r.inputKind, r.inputText, r.capsule ? r.capsule->index : -1, allowRefresh, r.argument};
            if (r.inputKind != cmcCellObj::kCommandInput || r.command != cmcCellObj::kRead) requests.push_back(seen);
            // Every capsule cell reads back as v plus its index, for example v4; cells without a
            // capsule read empty.
            r.outputText = r.capsule ? "v" + std::to_string(r.capsule->index) : "";
            // Without an answer the reply is 0 and nothing else changes.
            return answer ? answer(r) : 0;
        };
        sheet = bench.Build();
        sheet->SetPopupMode(popup);
        grid = std::make_unique<RecordingGrid>(*sheet, scrollBars);
        sheet->AttachControl(grid.get());
    }
    struct Seen {
        int32_t command;
        uint8_t inputKind;
        std::string text;
        int32_t index;
        bool allowRefresh;
        int32_t argument;
    };
    SheetBench bench;
    std::unique_ptr<cuiSheet> sheet;
    std::unique_ptr<RecordingGrid> grid;
    std::vector<Seen> requests;
    std::function<int(cmcCellObj&)> answer;
};

// A cell line for CL_Mch_Text of the given index in CT_Mch, with the text Cell and flags that
// default to SWH.
std::string Cell(int index, const std::string& flags = "SWH") {
    return "{" + flags + "(%CT_Mch.CL_Mch_Text[" + std::to_string(index) + "])}Cell";
}

}  // namespace

TEST(SheetGrid, CursorStartsOnTheFirstSelectableCellOrTheSeekCell) {
    LiveSheet s({"Head|Head", "x|" + Cell(4), Cell(5) + "|" + Cell(6)});
    // Row 0 and column 0 of row 1 hold only plain text, so the first selectable cell is (1, 1).
    EXPECT_EQ(std::pair(s.sheet->Col(), s.sheet->Row()), std::pair(1, 1));
    EXPECT_TRUE(s.grid->enabled);

    SheetBench none(SheetBench::Sheet({"a|b", "c|d"}));
    auto sheet = none.Build();
    RecordingGrid grid(*sheet);
    sheet->AttachControl(&grid);
    EXPECT_FALSE(grid.enabled) << "a grid without a selectable cell is disabled";
}

TEST(SheetGrid, PopupSheetsWrapAroundAndOtherSheetsStopAtTheEdge) {
    const std::vector<std::string> rows = {Cell(0), Cell(1), Cell(2)};
    // The last two arguments make this a popup without scroll bars.
    LiveSheet popup(rows, "", true, false);
    popup.sheet->MoveCursor(0, 1);
    popup.sheet->MoveCursor(0, 1);
    EXPECT_EQ(popup.sheet->Row(), 2);
    popup.sheet->MoveCursor(0, 1);
    EXPECT_EQ(popup.sheet->Row(), 0) << "Down on the last row of a popup goes to the first";

    LiveSheet normal(rows);
    // A normal sheet stops at row 2, and Down there leaves it on row 2.
    normal.sheet->KeyDown(cuiSheet::kKeyPageDown);
    EXPECT_EQ(normal.sheet->Row(), 2);
    normal.sheet->KeyDown(cuiSheet::kKeyDown);
    EXPECT_EQ(normal.sheet->Row(), 2);
    // Left on the leftmost selectable cell goes to the codec as the edge command.
    normal.sheet->KeyDown(cuiSheet::kKeyLeft);
    // PageDown and Down logged no request, so the edge command is the only one.
    ASSERT_EQ(normal.requests.size(), 1u);
    EXPECT_EQ(normal.requests[0].command, cmcCellObj::kLeftAtEdge);
    // F1 + 2 reaches the codec as a command number rather than a key.
    normal.sheet->KeyDown(static_cast<cuiSheet::Key>(cuiSheet::kKeyF1 + 2));
    EXPECT_EQ(normal.requests.back().command, 0x7200);
}

TEST(SheetGrid, VerticalMovesGoStraightFirstThenToTheNearestCell) {
    // Column 1 has nothing below row 0: the move takes the nearest selectable cell of row 1.
    LiveSheet s({"a|" + Cell(0) + "|b|c|d", "a|b|c|" + Cell(1) + "|" + Cell(2)});
    // From (1, 0) the selectable cells of row 1 are column 3, two away, and column 4, three away,
    // so column 3 wins.
    s.sheet->MoveCursor(0, 1);
    EXPECT_EQ(std::pair(s.sheet->Col(), s.sheet->Row()), std::pair(3, 1));
    // Straight up finds nothing in column 3 either: the nearest cell of row 0 from there.
    s.sheet->MoveCursor(0, -1);
    EXPECT_EQ(std::pair(s.sheet->Col(), s.sheet->Row()), std::pair(1, 0));
    // A column with a selectable cell further down is followed straight.
    LiveSheet t({Cell(0) + "|x", "x|" + Cell(1), Cell(2) + "|x"});
    // Down from (0, 0) passes row 1, whose selectable cell is in column 1, and stops on row 2 of
    // column 0.
    t.sheet->MoveCursor(0, 1);
    EXPECT_EQ(std::pair(t.sheet->Col(), t.sheet->Row()), std::pair(0, 2));
}

TEST(SheetGrid, JoinedCellsDrawTheirOwnerAcrossAndTakeNoCursor) {
    // The two {+W} cells of row 0 belong to their owner in column 0; the cursor starts on row 1.
    LiveSheet s({"{WH}AAAA|{+W}xx|{+W}yy", Cell(0) + "|" + Cell(1) + "|" + Cell(2)});
    RecordingCanvas canvas;
    const platform::Box third = s.grid->CellRect(2, 0);
    // Drawing the third cell writes the owner's text, not yy.
    CellPainter::Draw(*s.sheet, canvas, 2, 0, third, {});
    ASSERT_EQ(canvas.texts.size(), 1u);
    EXPECT_EQ(canvas.texts[0].text, "AAAA");
    EXPECT_EQ(canvas.texts[0].x, 4) << "placed from the owner's left edge";
    // Neither selecting the joined cell (1, 0) nor clicking (2, 0) moves the cursor off row 1.
    EXPECT_FALSE(s.sheet->SelectCell(1, 0));
    EXPECT_FALSE(s.sheet->MouseDown(cuiSheet::Mouse::Left, 2, 0));
    EXPECT_EQ(s.sheet->Row(), 1);
}

TEST(SheetGrid, TrailingCellsFollowTheHighlightOfTheirOwner) {
    LiveSheet s({Cell(0) + "|{TWH}tail", Cell(1) + "|{TWH}tail"});
    // Paints one cell and returns the colour of its first fill, or 0 if nothing was filled.
    auto fillOf = [&](int32_t col, int32_t row, bool focused) {
        RecordingCanvas canvas;
        CellPainter::Draw(*s.sheet, canvas, col, row, s.grid->CellRect(col, row), {focused, false, false});
        return canvas.fills.empty() ? 0u : canvas.fills[0].color;
    };
    // The cursor starts on (0, 0), so its trailing cell shares the highlight while focused and
    // gets the button face without focus; row 1's trailing cell, away from the cursor, gets the
    // window colour.
    EXPECT_EQ(fillOf(1, 0, true), kClHighlight);
    EXPECT_EQ(fillOf(1, 0, false), kClBtnFace);
    EXPECT_EQ(fillOf(1, 1, true), kClWindow);
    // A right click on a trailing cell selects its owner and asks for the menu.
    EXPECT_TRUE(s.sheet->MouseDown(cuiSheet::Mouse::Right, 1, 1));
    EXPECT_EQ(std::pair(s.sheet->Col(), s.sheet->Row()), std::pair(0, 1));
    EXPECT_EQ(fillOf(1, 1, true), kClHighlight);
}

TEST(SheetGrid, ShiftDownMarksWholeLinesAndAPlainMoveClearsThem) {
    std::vector<std::string> rows = {"No|Name|Freq"};
    // Six item rows under the header, row r holding Cell(r - 1).
    for (int i = 0; i < 6; ++i) rows.push_back("{WH}" + std::to_string(i) + "|" + Cell(i) + "|{SWH}f");
    LiveSheet s(rows, "(FixedCols=1)(FixedRows=1)(MultiSelect=Line)");
    // Starting on row 3, two Shift+Down moves stretch the range to row 5, marking rows 3 to 5 in
    // both columns 1 and 2.
    s.sheet->SelectCell(1, 3);
    s.sheet->KeyDown(cuiSheet::kKeyDown, true);
    s.sheet->KeyDown(cuiSheet::kKeyDown, true);
    EXPECT_TRUE(s.sheet->RangeActive());
    for (int32_t r = 1; r <= 6; ++r) {
        const bool marked = r >= 3 && r <= 5;
        EXPECT_EQ(s.sheet->IsHighlighted(2, r), marked) << "row " << r;
        EXPECT_EQ(s.sheet->IsHighlighted(1, r), marked) << "row " << r;
    }
    // The codec is told the range by item index.
    s.sheet->KeyPress('x');
    EXPECT_EQ(s.requests.back().command, 'x');
    // A move without Shift drops the range and its marks.
    s.sheet->KeyDown(cuiSheet::kKeyUp);
    EXPECT_FALSE(s.sheet->RangeActive());
    EXPECT_FALSE(s.sheet->IsHighlighted(2, 5));
}

TEST(SheetGrid, EditorCommitsItsTextOnEnterAndDiscardsItOnEscape) {
    LiveSheet s({Cell(0), Cell(1)});
    // Enter makes the codec reply with text, a selection over its six characters and the
    // open-editor result.
    s.answer = [](cmcCellObj& r) {
        if (r.command != cmcCellObj::kEnter) return 0;
        r.outputText = "146.52";
        r.selStart = 0;
        r.selLength = 6;
        return static_cast<int>(cmcCellObj::kOpenEditor);
    };
    s.sheet->KeyPress(cmcCellObj::kEnter);
    ASSERT_TRUE(s.grid->editorShown);
    EXPECT_EQ(s.grid->editorText, "146.52");
    EXPECT_EQ(s.grid->editorSel, std::pair(0, 6));
    // Plays a user's edit that Escape must drop.
    s.grid->editorText = "147";
    s.requests.clear();
    EXPECT_TRUE(s.sheet->EditorKey(cuiSheet::kKeyEscape));
    EXPECT_FALSE(s.grid->editorShown);
    EXPECT_TRUE(s.requests.empty()) << "Escape sends nothing";

    s.sheet->KeyPress(cmcCellObj::kEnter);
    // 3000 characters, longer than kEditorMaxLength.
    s.grid->editorText = std::string(3000, '7');
    s.requests.clear();
    // Down commits the text as kEditorText input, then moves the cursor, and EditorKey reports the
    // key as handled.
    EXPECT_TRUE(s.sheet->EditorKey(cuiSheet::kKeyDown));
    ASSERT_FALSE(s.requests.empty());
    EXPECT_EQ(s.requests[0].inputKind, cmcCellObj::kEditorText);
    EXPECT_EQ(s.requests[0].text.size(), cuiSheet::kEditorMaxLength) << "typed text is cut, never overflows";
    EXPECT_EQ(s.sheet->Row(), 1) << "Down commits and moves";
}

TEST(SheetGrid, RepeatedCommandsPauseShorterEachTime) {
    LiveSheet s({Cell(0)});
    int left = 7;
    // left-- > 0 holds for seven calls, so the first press plus seven repeats makes eight
    // requests; the pause before each repeat falls by 6 from 30 and stops at 0.
    s.answer = [&](cmcCellObj& r) {
        if (left-- > 0) r.repeatCommand = '+';
        return 0;
    };
    s.sheet->KeyPress('+');
    EXPECT_EQ(s.grid->pauses, (std::vector<int32_t>{30, 24, 18, 12, 6, 0, 0}));
    EXPECT_EQ(s.requests.size(), 8u);
}

TEST(SheetGrid, CodecMovesTheCursorAndReplaysTheKeyThere) {
    LiveSheet s({"{SWH(%CT_Mch.CL_Mch_No[3])}No|{SWH(%CT_Mch.CL_Mch_FreqR[3])}Freq"});
    // Only the No cell redirects, so the replayed '1' at FreqR[3] gets no move and the chain ends
    // after two requests.
    s.answer = [](cmcCellObj& r) {
        if (r.capsule->label == ResolveLabel("CL_Mch_No") && r.command == '1') {
            r.moveRequest = 1;
            r.moveCategory = r.capsule->category;
            r.moveLabel = ResolveLabel("CL_Mch_FreqR");
            r.moveIndex = 3;
            r.repeatCommand = '1';
        }
        return 0;
    };
    s.sheet->KeyPress('1');
    EXPECT_EQ(s.sheet->Col(), 1);
    ASSERT_EQ(s.requests.size(), 2u);
    EXPECT_EQ(s.requests[1].command, '1');
}

TEST(SheetGrid, PopupChoiceGoesToTheOpenerAndClosesThePopup) {
    LiveSheet opener({Cell(7)});
    LiveSheet popup({Cell(0), Cell(1), Cell(2)}, "", true, false);
    // The opener request points at the opener sheet and its only capsule, index 7; SetLink ties
    // the popup to that request.
    cmcCellObj openerRequest;
    openerRequest.capsule = &opener.sheet->CapsuleAt(0, 0);
    openerRequest.sheet = opener.sheet.get();
    popup.sheet->SetLink(&openerRequest);
    popup.sheet->MoveCursor(0, 1);
    // Enter on row 1 of the popup sends the choice to the opener's codec about capsule 7, nothing
    // to the popup's own codec, and closes the popup once.
    popup.sheet->KeyPress(cmcCellObj::kEnter);
    ASSERT_EQ(opener.requests.size(), 1u);
    EXPECT_EQ(opener.requests[0].inputKind, cmcCellObj::kPopupChoice);
    EXPECT_EQ(opener.requests[0].index, 7);
    EXPECT_TRUE(popup.requests.empty());
    EXPECT_EQ(popup.grid->popupsClosed, 1);
}

TEST(SheetGrid, RefreshRedrawsTheCellsItsBitsRelate) {
    LiveSheet s({Cell(0) + "|" + Cell(1) + "|" + Cell(2), "{SWH(%CT_DTMF.CL_Dtmf_Text[1])}d|x|y"});
    // The changed cell is CL_Mch_Text index 1 of CT_Mch; cell (0, 1) shares index 1 but is a
    // CT_DTMF cell.
    cmcCellCapsule key;
    key.category = ResolveCategory("CT_Mch");
    key.label = ResolveLabel("CL_Mch_Text");
    key.index = 1;
    cmcCellObj r;
    r.capsule = &key;
    // Same label and index gives only (1, 0); same index adds the CT_DTMF cell; index at most 1
    // adds index 0; neighbour indices take CT_Mch indices 0 to 2 but not the CT_DTMF cell; same
    // category takes all three CT_Mch cells; x and y are never redrawn.
    struct Case {
        uint32_t bits;
        std::set<std::pair<int32_t, int32_t>> cells;
    } cases[] = {
        {cmcCellObj::kSameLabelAndIndex, {{1, 0}}},
        {cmcCellObj::kSameIndex, {{1, 0}, {0, 1}}},
        {cmcCellObj::kIndexAtMost, {{0, 0}, {1, 0}, {0, 1}}},
        {cmcCellObj::kNeighbourIndex, {{0, 0}, {1, 0}, {2, 0}}},
        {cmcCellObj::kSameCategory, {{0, 0}, {1, 0}, {2, 0}}},
    };
    for (const Case& c : cases) {
        // Cleared per case, so each set holds only the cells of that Refresh.
        s.grid->invalid.clear();
        s.sheet->Refresh(r, c.bits);
        EXPECT_EQ(s.grid->invalid, c.cells) << "bits " << c.bits;
    }
}

TEST(Menu, LineDepthMakesSubmenusAndTheCodecSetsStates) {
    // A leading space puts B and C under A; the text after a tab is each item's cell, and C has
    // none.
    SheetBench b({{"M_BasicCell", {"{}"}},
                  {"M_Body",
                   {"+A\t{(%CT_Mch.CL_Mch_Text[1])}", " +B\t{(%CT_Mch.CL_Mch_Text[2])}", " +C",
                    "+D\t{(%CT_Mch.CL_Mch_Text[4])}"}}});
    cuiMenu menu(b.overlay, "M");
    ASSERT_EQ(menu.Items().size(), 2u);
    EXPECT_EQ(menu.Items()[0].caption, "A");
    ASSERT_EQ(menu.Items()[0].children.size(), 2u);
    EXPECT_EQ(menu.Items()[0].children[1].caption, "C");
    EXPECT_EQ(menu.Items()[1].caption, "D");
    int clicked = -1;
    CellCodec codec = [&](cmcCellObj& r, bool) {
        const cmcCellCapsule& c = *r.capsule;
        if (c.index == 2) r.aux |= 1;  // checked
        if (c.index == 4) r.aux |= 4;  // disabled
        if (r.command == cmcCellObj::kEnter) clicked = c.index;
        return 0;
    };
    // Refresh asks the codec about each item and takes checked and enabled from the aux bits it
    // returns.
    menu.Refresh(codec, nullptr, nullptr);
    EXPECT_TRUE(menu.Items()[0].children[0].checked);
    EXPECT_FALSE(menu.Items()[1].enabled);
    // Clicking B sends kEnter for its capsule, index 2.
    menu.Click(menu.Items()[0].children[0], codec, nullptr, nullptr);
    EXPECT_EQ(clicked, 2);
}

TEST(BitField, GeneratedSheetHeadsEveryDigitAndTogglesAndCommitsOnce) {
    // Each case gives a digit range, a style and the non-empty header texts that row 1 of the
    // generated sheet should carry from left to right.
    struct Case {
        int32_t first, last;
        uint8_t style;
        std::vector<std::string> headers;
    } cases[] = {
        {1, 10, 2, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"}},
        {1, 3, 4, {"B2", "B1", "B0"}},
        {10, 12, 1, {"A", "B", "C"}},
        {1, 3, 3, {"O", "G", "P"}},
    };
    cmcCellCapsule opener;
    opener.label = ResolveLabel("CL_Mch_Text");
    std::vector<std::string> committed;
    SheetBench host(SheetBench::Sheet({Cell(0)}));
    // Only popup choices whose linked capsule has label kFlex0 count as commits.
    host.env.codec = [&](cmcCellObj& r, bool) {
        if (r.inputKind == cmcCellObj::kPopupChoice && r.link && r.link->capsule->label == label::kFlex0)
            committed.push_back(r.inputText);
        return 0;
    };
    auto hostSheet = host.Build();
    for (const Case& c : cases) {
        cmcCellObj request;
        request.capsule = &opener;
        request.sheet = hostSheet.get();
        // Digits 1 and 3 set: column n is bit 26 - n.
        BitFieldEditor editor(request, (1 << 25) | (1 << 23), c.first, c.last, c.style, BitFieldEditor::kLetterO, "");
        platform::FixedWidthTextMeasurer measurer;
        datSheetEnv env;
        // The sheet reads the editor's own overlay store and is given its record base and codec
        // before Build.
        cuiSheet sheet(*editor.PrivateStore(), measurer, env);
        sheet.SetRecordBase(editor.SheetName());
        sheet.SetCodec([&](cmcCellObj& r, bool allow) { return editor.Codec(r, allow); });
        sheet.Build();
        std::vector<std::string> headers;
        for (int32_t col = 0; col < sheet.ColCount(); ++col)
            if (!sheet.CapsuleAt(col, 1).CellText().empty()) headers.push_back(sheet.CapsuleAt(col, 1).CellText());
        EXPECT_EQ(headers, c.headers) << "style " << int(c.style);
        RecordingGrid grid(sheet);
        sheet.AttachControl(&grid);
        // Capsule index 1 is the first digit even when first is 10, and Bit(n) uses the same
        // numbering.
        ASSERT_EQ(sheet.CapsuleAt(sheet.Col(), sheet.Row()).index, 1) << "the cursor starts on the first digit";
        cmcCellObj read;
        read.capsule = &sheet.CapsuleAt(sheet.Col(), sheet.Row());
        editor.Codec(read, false);
        // A set digit reads back as o, the kLetterO mark.
        EXPECT_EQ(read.outputText, "o");
        sheet.KeyPress(cmcCellObj::kSpace);  // digit 1 off
        sheet.MoveCursor(1, 0);
        sheet.KeyPress(cmcCellObj::kSpace);  // digit 2 on
        EXPECT_FALSE(editor.Bit(1));
        EXPECT_TRUE(editor.Bit(2));
        EXPECT_TRUE(editor.Bit(3));
        committed.clear();
        editor.Commit();
        editor.Commit();
        ASSERT_EQ(committed.size(), 1u) << "at most one commit";
        // Digits 2 and 3 are now set, so by the bit 26 - n rule the value holds bits 24 and 23.
        EXPECT_EQ(committed[0], std::to_string((1 << 24) | (1 << 23)));
    }
    cmcCellObj request;
    request.capsule = &opener;
    request.sheet = hostSheet.get();
    // Cancel before Commit leaves nothing to send.
    BitFieldEditor cancelled(request, 0, 1, 4, 0, BitFieldEditor::kCheckMark, "");
    cancelled.Cancel();
    committed.clear();
    cancelled.Commit();
    EXPECT_TRUE(committed.empty()) << "Cancel discards";
}

// Segment text draws itself: the painter hands it the cell and the colour it settled on, and
// writes no text.
TEST(SheetGrid, ACellThatDrawsItselfTakesThePlaceOfItsText) {
    LiveSheet s({Cell(0) + "|" + Cell(1)});
    std::vector<std::pair<platform::Box, uint32_t>> painted;
    // Every read attaches a paint callback that logs the box and the font colour the painter set
    // before calling it.
    s.answer = [&painted](cmcCellObj& r) {
        r.paint = [&painted](platform::Canvas& canvas, const platform::Box& box) {
            painted.push_back({box, canvas.CurrentFont().color});
        };
        return 0;
    };
    RecordingCanvas canvas;
    for (int32_t col : {0, 1})
        CellPainter::Draw(*s.sheet, canvas, col, 0, s.grid->CellRect(col, 0), {true, false, false});
    ASSERT_EQ(painted.size(), 2u);
    EXPECT_EQ(painted[0].first, s.grid->CellRect(0, 0));
    EXPECT_EQ(painted[0].second, kClHighlightText) << "the cursor cell of a focused grid";
    EXPECT_NE(painted[1].second, kClHighlightText);
    EXPECT_TRUE(canvas.texts.empty());
}
