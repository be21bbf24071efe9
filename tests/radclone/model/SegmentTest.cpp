/*
 * Tests for the segment display: the '%' escape notation that cuiFSegText writes and reads, the
 * 14-segment model Segchar loaded from the shipped overlay, and the display-text and user-pattern
 * cells driven through CodecRig's codec. Most tests feed input to a cell, then compare the image
 * bytes with hand-worked values and what the cell shows back. PopupsSpy stands in for the windows
 * a key could open and records the text or pattern the codec hands them. PressKey sends one key
 * through the codec and clears the pointers it set, because they point at its own locals.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "radclone/core/MemoryMap.h"
#include "radclone/model/SegTextCodec.h"
#include "radclone/model/Segchar.h"
#include "radclone/model/cuiFSegText.h"
#include "radclone/sheet/cuiSheet.h"
#include "tests/radclone/model/CodecRig.h"
#include "tests/radclone/sheet/GridDoubles.h"

using testing_support::CodecRig;

namespace {

// Builds a string from raw byte values, so cases can hold zero bytes, control bytes and bytes from
// 0x80 up that a string literal would end at or escape.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}

// The segment model as the program reads it from the shipped overlay.
Segchar ShippedModel() {
    // The overlay path comes from RADCLONE_DATA, so every test using ShippedModel reads
    // RADCLONE.OVL from that directory when it runs.
    cmcGTex overlay;
    overlay.SetFileName(std::string(RADCLONE_DATA) + "/RADCLONE.OVL");
    Segchar model;
    model.Load(overlay);
    return model;
}

// Asks the model about each segment index in turn; returning a set lets cases compare lit segments
// without regard to order.
std::set<int> LitSegments(const Segchar& model, uint16_t pattern) {
    std::set<int> lit;
    for (int i = 0; i < model.Count(); ++i)
        if (model.Lights(pattern, i)) lit.insert(i);
    return lit;
}

// Opens nothing but remembers what the codec asked for.
class PopupsSpy final : public CellPopups {
public:
    // These two record nothing; the tests here check only what the text and pattern editors
    // receive.
    void OpenSelectionPopup(const cmcCellObj&, int32_t, int32_t, const std::string&) override {}
    void OpenBitFieldDialog(const cmcCellObj&, int32_t, int32_t, int32_t, uint8_t, uint8_t,
                            const std::string&) override {}
    // Keeps the editor's starting text and field length and returns true, so the codec goes on as
    // if the editor had opened; the tests then expect kPopupOpened.
    bool OpenSegmentTextEditor(const cmcCellObj&, const std::string& t, int32_t length) override {
        text = t;
        fieldLength = length;
        return true;
    }
    bool OpenPatternEditor(const cmcCellObj&, uint16_t p) override {
        pattern = p;
        return true;
    }
    // The defaults mean "never asked": the F1 case expects "(none)" to survive unchanged.
    std::string text = "(none)";
    int32_t fieldLength = -1;
    int32_t pattern = -1;
};

// A key on a cell of rig's codec; with a spy, from a sheet whose window can open editors.
int PressKey(CodecRig& rig, const char* category, const char* label, int32_t key, PopupsSpy* spy, cmcCellObj& r) {
    platform::FixedWidthTextMeasurer measurer;
    datSheetEnv env;
    cuiSheet sheet(rig.overlay, measurer, env);
    cmcCellCapsule cell;
    cell.category = ResolveCategory(category);
    cell.label = ResolveLabel(label);
    r.capsule = &cell;
    r.command = key;
    // Without a spy, neither popups nor a sheet are set, so the codec has no window to open an
    // editor in; the key cases expect kOpenEditor and read the starting text from r.outputText.
    if (spy) {
        r.popups = spy;
        r.sheet = &sheet;
    }
    const int answer = rig.cells.Codec(r, false);
    // cell and sheet are locals of this function while r belongs to the caller, so both pointers
    // are cleared before r outlives them.
    r.capsule = nullptr;
    r.sheet = nullptr;
    return answer;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Escape notation

TEST(SegTextNotation, BytesWriteAndReadBack) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {Bytes({0x41, 0x10, 0x25, 0x42}), "A%10%%B"},
        {"CH 1", "CH 1"},
        {Bytes({0x1F, 0x7F, 0x80, 0xFF}), "%1F%7F%80%FF"},
        {"100%", "100%%"},
        {"", ""},
    };
    // Each case runs both ways. Write doubles '%' and writes bytes 0x10..0x1F and from 0x7F up as
    // '%' and two capital hex digits: 0x41 0x10 0x25 0x42 becomes "A%10%%B", and Read turns that
    // back into the same four bytes.
    for (const Case& c : cases) {
        EXPECT_EQ(cuiFSegText::Write(c.bytes), c.text);
        EXPECT_EQ(cuiFSegText::Read(c.text), c.bytes) << c.text;
    }
}

TEST(SegTextNotation, EdgeCasesOfReadingAndWriting) {
    struct Case {
        const char* what;
        std::string input;
        std::string expected;
        bool write;  // Write(input) instead of Read(input)
    };
    // Write stops at the first byte below 0x10. Read keeps '%' as a literal when no two hex digits
    // follow or when they give a value below 0x10, and reads control characters as blanks.
    const Case cases[] = {
        {"a byte below 16 ends the text", Bytes({'A', 'B', 0x05, 'C'}), "AB", true},
        {"a zero byte ends it too", Bytes({0x00, 'A'}), "", true},
        {"%0A: 0x0A cannot be written, the '%' is literal", "%0A", "%0A", false},
        {"%ZZ is literal", "%ZZ", "%ZZ", false},
        {"lower-case digits", "%7f%1a", Bytes({0x7F, 0x1A}), false},
        {"'%' at the end", "AB%", "AB%", false},
        {"'%' and one digit at the end", "AB%1", "AB%1", false},
        {"control characters become blanks", Bytes({'A', 0x09, 'B', 0x01}), "A B ", false},
        {"characters from 127 up stay", Bytes({'A', 0xE9, 0x7F}), Bytes({'A', 0xE9, 0x7F}), false},
        {"%%41 is '%' then 41", "%%41", "%41", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.write ? cuiFSegText::Write(c.input) : cuiFSegText::Read(c.input), c.expected) << c.what;
}

TEST(SegTextNotation, InputIsCutTo255Characters) {
    // In the second check, the cut at 255 characters leaves 253 x's and "%4". A '%' with one digit
    // is literal, so both characters stay and the result is 255 bytes, not 254.
    EXPECT_EQ(cuiFSegText::Read(std::string(300, 'x')).size(), 255u);
    // The cut counts characters typed, so escapes past the 255th are never read.
    EXPECT_EQ(cuiFSegText::Read(std::string(253, 'x') + "%41").size(), 255u);
}

// ---------------------------------------------------------------------------------------------
// Segment model

TEST(Segchar, ShippedModelHasFourteenSegments) {
    // The shipped model draws in a 100 x 160 area, and every segment needs at least one triangle
    // so that clicks and drawing can find it.
    Segchar model = ShippedModel();
    ASSERT_EQ(model.Count(), 14);
    EXPECT_EQ(model.Width(), 100);
    EXPECT_EQ(model.Height(), 160);
    for (const Segment& s : model.Segments()) EXPECT_FALSE(s.triangles.empty());
}

TEST(Segchar, PatternsLightTheSegmentsOfTheirCharacter) {
    Segchar model = ShippedModel();
    struct Case {
        char code;
        std::set<int> lit;
    };
    const Case cases[] = {
        {'0', {0, 1, 2, 3, 4, 5, 8, 11}},
        {'+', {7, 9, 10, 12}},
        {'X', {6, 8, 11, 13}},
        {'-', {9, 10}},
        {'/', {8, 11}},
        {'1', {1, 2}},
        {'T', {0, 7, 12}},
        {'K', {4, 5, 8, 9, 13}},
    };
    for (const Case& c : cases) {
        const uint16_t pattern = Segchar::BuiltInPattern(static_cast<uint8_t>(c.code));
        EXPECT_EQ(LitSegments(model, pattern), c.lit) << c.code;
        // Setting a pattern and reading it back must give the same 16 bits for each character.
        model.SetPattern(pattern);
        EXPECT_EQ(model.Pattern(), pattern) << c.code;
    }
    // User patterns start at code 0x10, so entry 0 answers for 0x10. Codes below 0x10 and from
    // 0x80 up have no pattern and give 0.
    const Segchar::UserPatterns user{0x1234};
    EXPECT_EQ(Segchar::PatternOf(0x10, user), 0x1234);
    for (int code : {0x00, 0x0F, 0x80, 0xFF}) EXPECT_EQ(Segchar::PatternOf(static_cast<uint8_t>(code), user), 0);
}

TEST(Segchar, RecordLinesAreCountedAsTheyAreWritten) {
    // A record line is a segment number, then one '|' and three points per triangle, with blanks
    // allowed anywhere. Lines starting with "//" or '#' are skipped. Width is the largest x used,
    // here 30.
    Segchar model;
    model.Parse({"1 |(0,0)(10,0)(0,10)", "2 | ( 10 , 10 ) (20,10)(10,20) |(20,20)(30,20)(20,30)", "// a comment",
                 "#next record"});
    ASSERT_EQ(model.Count(), 2);
    EXPECT_EQ(model.Segments()[1].triangles.size(), 2u);
    EXPECT_EQ(model.Width(), 30);
    // Two segments: segment 0 is the higher bit.
    EXPECT_EQ(LitSegments(model, 0x2), std::set<int>{0});
}

TEST(Segchar, TriangleContainmentIncludesTheEdges) {
    // Points on the edges count as inside: (0,0) and (10,0) are corners and (5,5) lies on the long
    // side. (6,6) is outside because 6 + 6 is more than 10.
    const dataTriangle t{{0, 0}, {10, 0}, {0, 10}};
    struct Case {
        double x, y;
        bool inside;
    };
    const Case cases[] = {{2, 2, true},  {5, 5, true},   {0, 0, true},   {10, 0, true},
                          {6, 6, false}, {-1, 0, false}, {11, 0, false}, {3, -0.5, false}};
    for (const Case& c : cases) EXPECT_EQ(t.Contains(c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST(Segchar, ClickTogglesTheSegmentUnderThePoint) {
    // Segment i is bit 1 << (Count - 1 - i). With 14 segments, the top bar (segment 0) is 0x2000
    // and segment 7 is 1 << 6 = 0x40, so the two together are 0x2040. Toggling the top bar again
    // leaves 0x0040.
    Segchar model = ShippedModel();
    model.SetPattern(0);
    // The middle of the top bar, in the drawing area's pixels.
    const platform::Point top = model.ToEditor({50, 6});
    EXPECT_TRUE(model.ToggleAtEditor(top.x, top.y));
    EXPECT_EQ(model.Pattern(), 0x2000);
    const platform::Point centre = model.ToEditor({50, 40});
    EXPECT_TRUE(model.ToggleAtEditor(centre.x, centre.y));
    EXPECT_EQ(model.Pattern(), 0x2040) << "segment 7, the upper centre";
    EXPECT_TRUE(model.ToggleAtEditor(top.x, top.y));
    EXPECT_EQ(model.Pattern(), 0x0040);
    // Corners of the drawing area lie outside every segment.
    EXPECT_FALSE(model.ToggleAtEditor(10, 10));
    EXPECT_FALSE(model.ToggleAtEditor(199, 199));
    EXPECT_EQ(model.Pattern(), 0x0040);
}

TEST(Segchar, TextIsDrawnAsTrianglesAtThePitchOfItsPositions) {
    Segchar model = ShippedModel();
    RecordingCanvas canvas;
    canvas.font.color = 0x00123456;
    // 12 positions of 10 x 20: scale 0.08, pitch 10, offsets 1 and 2.
    model.DrawText(canvas, {0, 0, 120, 20}, 12, 1, "1 1", {});
    // A '1' lights segments 1 and 2 at four triangles each, so each '1' draws 8 polygons and the
    // blank draws none: 16 in all.
    ASSERT_EQ(canvas.polygons.size(), 16u) << "segments 1 and 2, four triangles each, twice";
    // Segment 1's first triangle (94,8)(100,14)(100,72).
    const std::vector<platform::Point> first{{8, 2}, {9, 3}, {9, 7}};
    EXPECT_EQ(canvas.polygons[0], first);
    // The second '1' is at position 2. Two positions at a pitch of 10 put each of its vertices
    // exactly 20 pixels to the right of the first '1's.
    for (size_t i = 0; i < 8; ++i) {
        for (size_t k = 0; k < 3; ++k) EXPECT_EQ(canvas.polygons[i + 8][k].x, canvas.polygons[i][k].x + 20);
    }
    for (uint32_t brush : canvas.polygonBrushes) EXPECT_EQ(brush, 0x00123456u) << "filled in the font's colour";

    RecordingCanvas blank;
    model.DrawText(blank, {0, 0, 120, 20}, 12, 1, Bytes({0x80, 0xFF, 0x05, ' '}), {});
    EXPECT_TRUE(blank.polygons.empty()) << "codes from 0x80 up and below 0x10 are blank";

    RecordingCanvas user;
    // The user list here is {0, 0x2000}. Code 0x11 is user entry 1, 0x2000, which lights only
    // segment 0, the top bar, with its four triangles.
    model.DrawText(user, {0, 0, 120, 20}, 12, 1, Bytes({0x11}), {0, 0x2000});
    EXPECT_EQ(user.polygons.size(), 4u) << "code 0x11 takes the second user pattern: the top bar";
}

// ---------------------------------------------------------------------------------------------
// Display-text cells

TEST(SegTextCell, LongTextIsCutToTheFieldBeforePadding) {
    struct Case {
        const char* category;
        const char* label;
        int32_t field;  // address of the field
        uint8_t inputKind;
        int length = 8;
    };
    // A channel's name cell edits the five characters the radio shows, bytes 3..7.
    const int32_t shownName = memmap::kChannels + memmap::kChannelSize + memmap::kChannelShownName;
    // The name cell is tried both typed and chosen from a popup. The bank name at kBankNames + 8
    // is entry 1 of the 8-byte names, matching index 1.
    const Case cases[] = {
        {"CT_Mch", "CL_Mch_Text", shownName, cmcCellObj::kEditorText, 5},
        {"CT_Mch", "CL_Mch_Text", shownName, cmcCellObj::kPopupChoice, 5},
        {"CT_Null", "CL_KDisp_OpeningText", memmap::kOpeningText, cmcCellObj::kEditorText},
        {"CT_BankOp", "CL_Mch_BankText", memmap::kBankNames + 8, cmcCellObj::kPopupChoice},
    };
    // Forty N's come before 300 '%'. If the text were padded or escaped before being cut to the
    // field, '%' or blanks could reach the field; the expected field is N's only.
    const std::string longText = std::string(40, 'N') + std::string(300, '%');
    for (const Case& c : cases) {
        CodecRig rig;
        // Channel 1 is put in use first so that its cells take input.
        rig.Type("CT_Mch", "CL_Mch_FreqR", 1, "146.52");
        const std::vector<uint8_t> before = rig.Bytes();
        cmcCellObj r;
        if (c.inputKind == cmcCellObj::kEditorText) {
            r = rig.Type(c.category, c.label, 1, longText);
        } else {
            // A popup choice reaches the codec as a link to a Flex0 capsule carrying the chosen
            // text, with inputKind set to kPopupChoice.
            cmcCellCapsule flex;
            flex.label = ResolveLabel("Flex0");
            cmcCellObj choice;
            choice.capsule = &flex;
            choice.inputText = longText;
            cmcCellCapsule cell;
            cell.category = ResolveCategory(c.category);
            cell.label = ResolveLabel(c.label);
            cell.index = 1;
            r.capsule = &cell;
            r.link = &choice;
            r.inputKind = cmcCellObj::kPopupChoice;
            rig.cells.Codec(r, false);
            r.capsule = nullptr;
            r.link = nullptr;
        }
        const std::vector<uint8_t> after = rig.Bytes();
        const std::string full(static_cast<size_t>(c.length), 'N');
        EXPECT_EQ(std::string(after.begin() + c.field, after.begin() + c.field + c.length), full) << c.label;
        // No byte outside the field may change, except the channel's options byte for the name
        // cell, where the name-present bit is set.
        for (size_t a = 0; a < after.size(); ++a) {
            const bool field = static_cast<int32_t>(a) >= c.field && static_cast<int32_t>(a) < c.field + c.length;
            const bool namedBit =
                std::string(c.label) == "CL_Mch_Text" &&
                static_cast<int32_t>(a) == memmap::kChannels + memmap::kChannelSize + memmap::kChannelOptions;
            if (!field && !namedBit) ASSERT_EQ(after[a], before[a]) << c.label << ": byte " << a << " changed";
        }
        EXPECT_EQ(rig.Show(c.category, c.label, 1), full);
    }
}

TEST(SegTextCell, NotationIsStoredAndShownBack) {
    CodecRig rig;
    rig.Type("CT_Mch", "CL_Mch_FreqR", 0, "146.52");
    rig.Type("CT_Mch", "CL_Mch_Text", 0, "A%10%%B");
    const std::vector<uint8_t> bytes = rig.Bytes();
    const int32_t name = memmap::kChannels;
    // Bytes 0..2 of the name are blanks and the five shown bytes follow: "%10" stores one byte
    // 0x10, "%%" stores one '%', and a blank pads the fifth.
    EXPECT_EQ(std::string(bytes.begin() + name, bytes.begin() + name + 8),
              Bytes({' ', ' ', ' ', 'A', 0x10, '%', 'B', ' '}));
    EXPECT_EQ(rig.Show("CT_Mch", "CL_Mch_Text", 0), "A%10%%B");
}

TEST(SegTextCell, KeysOpenTheTextEditorOrTheInPlaceEditorWithoutWindows) {
    struct Case {
        int32_t key;
        bool popups;
        int answer;
        std::string text;  // what the editor starts with
    };
    // Enter and Backspace open the editor with the stored text, while a character key starts it
    // with just that character. Without popups the answer is kOpenEditor instead, and F1 opens
    // nothing.
    const Case cases[] = {
        {cmcCellObj::kEnter, true, cmcCellObj::kPopupOpened, "CH%10"},
        {cmcCellObj::kBackspace, true, cmcCellObj::kPopupOpened, "CH%10"},
        {'x', true, cmcCellObj::kPopupOpened, "x"},
        {' ', true, cmcCellObj::kPopupOpened, " "},
        {cmcCellObj::kEnter, false, cmcCellObj::kOpenEditor, "CH%10"},
        {'%', false, cmcCellObj::kOpenEditor, "%"},
        {cmcCellObj::kF1, true, cmcCellObj::kNothing, "(none)"},
    };
    for (const Case& c : cases) {
        CodecRig rig;
        rig.Type("CT_Null", "CL_KDisp_OpeningText", 0, "CH%10");
        PopupsSpy spy;
        cmcCellObj r;
        EXPECT_EQ(PressKey(rig, "CT_Null", "CL_KDisp_OpeningText", c.key, c.popups ? &spy : nullptr, r), c.answer)
            << c.key;
        EXPECT_EQ(c.popups ? spy.text : r.outputText, c.text) << c.key;
        // The opening text field is eight characters long, and the text editor is told so.
        if (c.answer == cmcCellObj::kPopupOpened) EXPECT_EQ(spy.fieldLength, 8);
    }
}

TEST(SegTextCell, DrawingRequestPaintsTheNameWithTheUserPatterns) {
    CodecRig rig;
    // Patterns are stored high byte first, so 0x20 then 0x00 makes user character 0x10 the pattern
    // 0x2000, the top bar.
    rig.image.SetByte(memmap::kCustomChars, 0x20);  // user character 0x10: the top bar
    rig.image.SetByte(memmap::kCustomChars + 1, 0x00);
    rig.Type("CT_Null", "CL_KDisp_OpeningText", 0, "%10");
    RecordingCanvas canvas;
    const platform::Box rect{0, 0, 240, 20};
    cmcCellCapsule cell;
    cell.category = ResolveCategory("CT_Null");
    cell.label = ResolveLabel("CL_KDisp_OpeningText");
    cmcCellObj r;
    r.capsule = &cell;
    r.canvas = &canvas;
    r.rect = &rect;
    // Given a canvas and a rect, the codec returns the shown text plus a paint callback. Calling
    // the callback draws the one lit segment as four triangles.
    rig.cells.Codec(r, false);
    ASSERT_TRUE(r.paint);
    EXPECT_EQ(r.outputText, "%10");
    r.paint(canvas, rect);
    EXPECT_EQ(canvas.polygons.size(), 4u);
}

TEST(UserPatternCell, TypedNumberIsThePattern) {
    struct Case {
        const char* typed;
        int32_t stored;  // -1: not taken
    };
    // Text that is no number is refused rather than taken as 0: the pattern stays.
    const Case cases[] = {{"16164", 0x3F24}, {"0x3f24", 0x3F24}, {"abc", -1}, {"65535", 0xFFFF},
                          {"65536", -1},     {"-1", -1},         {"", -1}};
    for (const Case& c : cases) {
        CodecRig rig;
        rig.Type("CT_CEdit", "CL_CEdit", 3, "4660");  // 0x1234
        const std::vector<uint8_t> before = rig.Bytes();
        rig.Type("CT_CEdit", "CL_CEdit", 3, c.typed);
        const std::vector<uint8_t> after = rig.Bytes();
        // Patterns are two bytes each, so entry 3 starts at kCustomChars + 6. For example, 4660 is
        // stored as 0x12 then 0x34.
        const int32_t at = memmap::kCustomChars + 6;
        const int32_t expected = c.stored < 0 ? 0x1234 : c.stored;
        EXPECT_EQ(after[at] << 8 | after[at + 1], expected) << c.typed;
        EXPECT_EQ(rig.Show("CT_CEdit", "CL_CEdit", 3), std::to_string(expected)) << c.typed;
        // Only the pattern's own two bytes may change, whether or not the typed text is taken.
        for (size_t a = 0; a < after.size(); ++a)
            if (static_cast<int32_t>(a) != at && static_cast<int32_t>(a) != at + 1) ASSERT_EQ(after[a], before[a]);
    }
}

TEST(UserPatternCell, EnterOpensThePatternEditorWithThePattern) {
    CodecRig rig;
    rig.Type("CT_CEdit", "CL_CEdit", 0, "16164");
    PopupsSpy spy;
    cmcCellObj r;
    EXPECT_EQ(PressKey(rig, "CT_CEdit", "CL_CEdit", cmcCellObj::kEnter, &spy, r), cmcCellObj::kPopupOpened);
    // 16164 is 0x3F24; Enter hands the stored pattern to the pattern editor unchanged.
    EXPECT_EQ(spy.pattern, 0x3F24);
}
