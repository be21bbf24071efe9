/*
 * Tests the cell definition language. It covers the hash tables, the name tables for categories,
 * labels and colours, the splitting of row lines, and the parser's text stream, switches, items,
 * bindings, counters and model references. It also covers font specs, inheritance from a parent
 * cell, and the form font read from the overlay. Unknown names, bad counter references, model
 * cycles and over-deep nesting end the process with code 3 and a message, which the death tests
 * check.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "radclone/core/cmcGTex.h"
#include "radclone/sheet/CellNames.h"
#include "radclone/sheet/CellSyntax.h"
#include "radclone/sheet/FormFont.h"
#include "radclone/sheet/cmcCellParser.h"
#include "radclone/sheet/cmcHash.h"
#include "radclone/sheet/cmcHash2.h"

namespace {

using C = cmcCellCapsule;

// Overlay records start at a '#' name and run until the next one; ($Name) refers to the record
// CellModel_Name. Loop, Loop2 and Self form cycles.
class CellLanguage : public testing::Test {
protected:
    CellLanguage() {
        overlay_.SetLines({
            "#CellModel_Basic",
            "<-(Color=clWindow)(Font=DEFAULT_CHARSET,,clWindowText,-17,,,)(PopupMenu=GI_PMenu_Edit)",
            "#CellModel_Head",
            "^-WH(Color=clGray)(Font=,,clWhite,,,fsBold,)",
            "#CellModel_Nested",
            "($Head)S(%CT_Mch.CL_Mch_No)",
            "#CellModel_Loop",
            "S($Loop2)",
            "#CellModel_Loop2",
            "($Loop)",
            "#CellModel_Self",
            "($Self)",
            "#GI_Form_Main_BasicCell",
            "{(Font=ANSI_CHARSET,DejaVu Sans,clWindowText,-13,,,)}",
            "#End_Of_Ovl",
        });
    }
    // Parses one cell without parent, with the fixture's counters.
    C Parse(const std::string& cell, const C* parent = nullptr) {
        C c;
        parser_.ParseCell(c, cell, parent, counters_);
        return c;
    }
    cmcGTex overlay_;
    cmcCellParser parser_{overlay_};
    // Zeroed counters are passed to every Parse, so counter items and references are allowed
    // there.
    int32_t counters_[kCounterCount] = {};
};

}  // namespace

TEST(CellHash, BucketsFollowTheKeyBytesAndTheirSuccessors) {
    // Values worked out by hand from the hash rule: signed bytes, the step halves after each byte
    // whose successor (the final zero included) is odd.
    struct Case {
        const char* key;
        uint32_t buckets;
        uint32_t bucket;
    } cases[] = {
        {"CT_Mch", 1031, 377},         {"CL_Maker_SetModeAccess", 1031, 552},
        {"clHightlightText", 101, 77}, {"", 1031, 0},
        {"\xe9t\xe9", 101, 38},        {"a", 7, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(HashBucket(c.key, c.buckets), c.bucket) << c.key;
    // A default cmcHash has 1031 buckets.
    EXPECT_EQ(cmcHash(0).Buckets(), 1031u);
    // Seven buckets force "a" and "h" together, so Find must compare whole keys; a key differing
    // only in case is not found.
    cmcHash table(7);
    table.Insert("a", 1);
    table.Insert("h", 2);  // same bucket as "a"
    ASSERT_EQ(HashBucket("h", 7), HashBucket("a", 7));
    EXPECT_EQ(*table.Find("a"), 1);
    EXPECT_EQ(*table.Find("h"), 2);
    EXPECT_EQ(table.Find("A"), nullptr);
    // cmcHash2 stores pointers, and Find returns nullptr for an absent key.
    cmcHash2 pointers;
    int x = 0;
    pointers.Insert("k#1", &x);
    EXPECT_EQ(pointers.Find("k#1"), &x);
    EXPECT_EQ(pointers.Find("k#2"), nullptr);
}

// A second Insert of the same key exits with code 3 and the table's message.
TEST(CellHashDeathTest, SecondInsertIsFatal) {
    EXPECT_EXIT(
        {
            cmcHash t;
            t.Insert("x", 1);
            t.Insert("x", 2);
        },
        testing::ExitedWithCode(3), "Overlapped Hash table\\.");
    EXPECT_EXIT(
        {
            cmcHash2 t;
            t.Insert("x", nullptr);
            t.Insert("x", nullptr);
        },
        testing::ExitedWithCode(3), "Overlapped Hash2 table\\.");
}

// An empty name yields kNoLabel or kNoCategory instead of ending the process. Every index
// round-trips through its name, and the label constants match their names.
TEST(CellNames, TablesHoldEveryNameInOrder) {
    EXPECT_EQ(ResolveCategory("CT_Null"), 0);
    EXPECT_EQ(ResolveCategory("CT_BankOp"), 12);
    EXPECT_EQ(ResolveCategory(""), kNoCategory);
    EXPECT_EQ(ResolveLabel(""), kNoLabel);
    for (int32_t i = 0; i < kLabelCount; ++i) ASSERT_EQ(ResolveLabel(LabelName(i)), i) << LabelName(i);
    for (int32_t i = 0; i < kCategoryCount; ++i) ASSERT_EQ(ResolveCategory(CategoryName(i)), i);
    struct Named {
        const char* name;
        int32_t ordinal;
    } labels[] = {{"Flex0", 1},
                  {"CL_EeDebugWin_F", 59},
                  {"CL_Mch_Lockout", label::kMchLockout},
                  {"CL_Mch_Form", label::kMchForm},
                  {"CL_Mch_Pos", label::kMchPos},
                  {"CL_KDisp_Key_SmTr_Opf2", 143},
                  {"CL_5TTx_DispDigit0", 335},
                  {"CL_Maker_SetModeAccess", 368}};
    for (const auto& l : labels) EXPECT_EQ(ResolveLabel(l.name), l.ordinal) << l.name;

    // ResolveColor writes only on success. The lookup is exact, so "clHighlightText" and "clred"
    // fail and leave the earlier value.
    uint32_t v = 7;
    EXPECT_TRUE(ResolveColor("clHightlightText", v));
    EXPECT_EQ(v, 0x8000000Eu);
    EXPECT_FALSE(ResolveColor("clHighlightText", v));
    EXPECT_FALSE(ResolveColor("clred", v));
    EXPECT_EQ(v, 0x8000000Eu);
    EXPECT_TRUE(ResolveColor("clBtnHighlight", v));
    EXPECT_EQ(v, 0x80000014u);
    EXPECT_TRUE(ResolveColor("clYellow", v));
    EXPECT_EQ(v, 0x0000FFFFu);
}

TEST(CellNamesDeathTest, UnknownNamesAreFatal) {
    EXPECT_EXIT(ResolveCategory("CT_Nothing"), testing::ExitedWithCode(3),
                "Cannot use the specified category\\.\n'CT_Nothing'");
    EXPECT_EXIT(ResolveLabel("CL_Nothing"), testing::ExitedWithCode(3),
                "Cannot use the specified cell\\.\n'CL_Nothing'");
    // Categories and labels share one table, but a label is no category.
    EXPECT_EXIT(ResolveCategory("Flex0"), testing::ExitedWithCode(3), "specified category\\.\n'Flex0'");
    EXPECT_EXIT(ResolveLabel("CT_Mch"), testing::ExitedWithCode(3), "specified cell\\.\n'CT_Mch'");
}

// SplitRowCell returns the text before the next unescaped bar and stores the remainder in its
// second argument. A leading bar yields an empty first cell, a trailing bar adds no cell, and an
// escaped bar stays in the cell together with its backslash.
TEST(CellSyntax, RowLinesSplitAtUnescapedBars) {
    struct Case {
        std::string line;
        std::vector<std::string> cells;
    } cases[] = {
        {"|{($iChI)}%d|", {"", "{($iChI)}%d"}},
        {"a||b", {"a", "", "b"}},
        {"|a|", {"", "a"}},
        {"a\\|b|c", {"a\\|b", "c"}},
        {"a\\", {"a\\"}},  // a trailing backslash ends the line
        {"", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> cells;
        std::string_view rest = c.line;
        while (!rest.empty()) cells.emplace_back(cellsyntax::SplitRowCell(rest, rest));
        EXPECT_EQ(cells, c.cells) << c.line;
        EXPECT_EQ(cmcCellParser::CountCells(c.line), static_cast<int>(c.cells.size())) << c.line;
    }
}

// Trimming comes before escapes, so "\_" survives as a trailing space. A reference adds an offset:
// counter 1 (9) with +2 gives "11". References print at most six characters: 1234567 becomes
// "123456".
TEST_F(CellLanguage, TextStreamTrimsThenReplacesEscapes) {
    counters_[1] = 9;
    counters_[2] = 1234567;
    counters_[3] = -5;
    struct Case {
        std::string cell;
        std::string text;
    } cases[] = {
        {"  A\\_ ", "A "},
        {"Line1\\nLine2\\NLine3", "Line1\nLine2\nLine3"},
        {"\\(@ch1+2)", "11"},
        {"\\(@ch1 + 2) ch", "11 ch"},
        {"No.\\(@ch2)", "No.123456"},
        {"\\(@ch3)", "-5"},
        {"\\(x)\\\\\\{", "(x)\\"},  // braces cannot be escaped: "\{" leaves a backslash behind
        {"a{S}b{W}c", "abc"},
        {"tail\\", "tail"},
        {"\\(@ch1", "9"},  // an unclosed reference ends at the end of the text
        {"\t \r", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Parse(c.cell).CellText(), c.text) << c.cell;
    // Whitespace-only text leaves no text at all.
    EXPECT_FALSE(Parse("   ").text.has_value());
    C parent = Parse("Parent text");
    // A child whose text is empty drops the parent's text, and its label is kNoLabel.
    EXPECT_FALSE(Parse("{S}", &parent).text.has_value()) << "an empty text drops the parent's";
    EXPECT_EQ(Parse("{S}", &parent).label, kNoLabel);
}

// Later switches of one group replace earlier ones, so "-~" ends at 0. '!' clears only the on/off
// switch right after it, and leaves alignment switches untouched.
TEST_F(CellLanguage, SwitchesLaterOverrideEarlierAndBangNegates) {
    struct Case {
        std::string attributes;
        uint16_t switches;
    } cases[] = {
        {"<^", 1},
        {"^>", 2},
        {"_", 2 << 2},
        {"-~", 0},
        {"SWHB+T", C::kSelectable | C::kAutoWidth | C::kAutoHeight | C::kBottomLine | C::kJoinLeft | C::kTrailing},
        {"S!S", 0},
        {"!<", 0},
        {"!>", 2},  // '!' negates only the on/off switches
        {"W !W", 0},
        {"W! W", C::kAutoWidth},  // only the switch right after '!' is negated
        {"!!S", 0},
        {"\\SB", C::kBottomLine},  // an escaped byte is no switch
        {"S\\", C::kSelectable},   // a trailing backslash ends the stream
        {"x y", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Parse("{" + c.attributes + "}").switches, c.switches) << c.attributes;
    // The stream runs to the end of the cell, and "a" before the brace stays as text.
    C unclosed = Parse("a{W");  // an unclosed brace runs to the end of the cell
    EXPECT_EQ(unclosed.switches, C::kAutoWidth);
    EXPECT_EQ(unclosed.CellText(), "a");
}

// Traced: the unknown colour name leaves clRed. Flag3 is set then cleared, Flag8 is ignored, and
// Flag0=2 leaves bit 0 set, so flags are 0x81. The last PopupMenu wins, and the unknown item is
// ignored.
TEST_F(CellLanguage, ItemsSetColourFlagsImagePopupAndModels) {
    C c = Parse(
        "{(Color=clRed)(Color=clHighlightText)(Flag0=1)(Flag3=1)(Flag3=0)(Flag8=1)(Flag0=2)(Flag7=1)"
        "(ImageIndex=4)(PopupMenu=GI_PMenu_A)(PopupMenu=GI_PMenu_B)(Unknown=1)}");
    EXPECT_EQ(c.color, 0x000000FFu);
    EXPECT_EQ(c.flags, 0x81);
    EXPECT_EQ(c.imageIndex, 4);
    EXPECT_EQ(c.popupMenu, "GI_PMenu_B");

    // Nested expands Head's gray background, white bold font and W and H switches, then S and the
    // binding. The '<' after the model replaces the horizontal alignment.
    C nested = Parse("{($Nested)<}Title");
    EXPECT_EQ(nested.HAlign(), 0);
    EXPECT_EQ(nested.VAlign(), 1);
    EXPECT_TRUE(nested.Has(C::kAutoWidth) && nested.Has(C::kSelectable));
    EXPECT_EQ(nested.color, 0x00808080u);
    EXPECT_EQ(nested.label, ResolveLabel("CL_Mch_No"));
    ASSERT_TRUE(nested.font);
    EXPECT_EQ(nested.font->color, 0x00FFFFFFu);
    EXPECT_EQ(nested.font->style, platform::Font::kBold);
    EXPECT_EQ(nested.CellText(), "Title");

    C unclosed = Parse("{S(Color=clRed}text");  // the item runs to the end of the stream
    EXPECT_TRUE(unclosed.Has(C::kSelectable));
    EXPECT_EQ(unclosed.color, 0x000000FFu);
}

// Each case starts at category 6 and index 5, and omitted parts keep them. A bare "CT_PopupMenu."
// clears the label, a leading dot gives kNoCategory, non-digits give index 0, @ch4 reads 17, an
// unclosed bracket still yields 8, and sub texts unescape "\." and "\\".
TEST_F(CellLanguage, BindingsResolveEachOptionalPart) {
    counters_[4] = 17;
    struct Case {
        std::string item;
        int32_t category, label, index;
        std::optional<std::string> subText;
    } cases[] = {
        {"%CT_Null.CL_Misc_QuarterPillar", 0, ResolveLabel("CL_Misc_QuarterPillar"), 5, std::nullopt},
        {"%CL_FBits[3]", 6, ResolveLabel("CL_FBits"), 3, std::nullopt},
        {"%CT_PopupMenu.", 1, kNoLabel, 5, std::nullopt},
        {"%CT_PopupMenu.CL_PMenu_Edit:Enter", 1, ResolveLabel("CL_PMenu_Edit"), 5, "Enter"},
        {"%.Flex0[ -12]", kNoCategory, 1, -12, std::nullopt},
        {"%Flex1[abc]", 6, 2, 0, std::nullopt},
        {"%Flex1[@ch4]", 6, 2, 17, std::nullopt},
        {"%Flex1[8", 6, 2, 8, std::nullopt},
        {"%Flex1:Ctrl+E\\.\\\\x", 6, 2, 5, "Ctrl+E.\\x"},
        {"%CL_Null:a\\.b", 6, 0, 5, "a.b"},
    };
    for (const auto& c : cases) {
        C withCounters;
        withCounters.category = 6;
        withCounters.index = 5;
        withCounters.counters = counters_;
        parser_.ParseAttributes(withCounters, "(" + c.item + ")");
        EXPECT_EQ(withCounters.GetCellId(), (clsSheetCellId{c.category, c.label, c.index})) << c.item;
        EXPECT_EQ(withCounters.subText, c.subText) << c.item;
    }
}

// "+1" is ignored. The index is read before the increment in each cell, giving 5, 6, 7. INT32_MAX
// plus one wraps to INT32_MIN and prints as its first six characters.
TEST_F(CellLanguage, CountersAreSetIncrementedAndRead) {
    Parse("{(@ch0=5)(@ch1 ++)(@ch2 =  -3)(@ch3+1)}");
    EXPECT_EQ(counters_[0], 5);
    EXPECT_EQ(counters_[1], 1);
    EXPECT_EQ(counters_[2], -3);
    EXPECT_EQ(counters_[3], 0) << "'+1' is neither '++' nor '='";
    std::vector<int32_t> indexes;
    for (int i = 0; i < 3; ++i) indexes.push_back(Parse("{(%CL_Mch_No[@ch0])(@ch0++)}").index);
    EXPECT_EQ(indexes, (std::vector<int32_t>{5, 6, 7}));
    EXPECT_EQ(Parse("{(@ch9=41)(@ch9++)}\\(@ch9)").CellText(), "42");
    EXPECT_EQ(Parse("{(@ch4=2147483647)(@ch4++)}\\(@ch4)").CellText(), "-21474") << "counters wrap";
    EXPECT_EQ(counters_[4], INT32_MIN);
}

TEST(CellLanguageDeathTest, BadCounterReferencesAndModelsAreFatal) {
    std::vector<std::string> lines = {"#CellModel_Self", "S($Self)", "#CellModel_A", "($B)", "#CellModel_B", "W($A)"};
    // A chain of distinct models, D0 naming D1 and so on; the last sets selectable.
    const int depth = static_cast<int>(cmcCellParser::kMaxModelDepth);
    for (int i = 0; i < depth; ++i) {
        lines.push_back("#CellModel_D" + std::to_string(i));
        lines.push_back("($D" + std::to_string(i + 1) + ")");
    }
    lines.push_back("#CellModel_D" + std::to_string(depth));
    lines.push_back("S");
    lines.push_back("#End_Of_Ovl");
    cmcGTex overlay;
    overlay.SetLines(lines);
    cmcCellParser parser(overlay);
    int32_t counters[kCounterCount] = {};
    C deep;
    parser.ParseCell(deep, "{($D1)}", nullptr, counters);
    EXPECT_TRUE(deep.IsSelectable()) << "models nest as deep as the limit";
    struct Case {
        std::string cell;
        bool withCounters;
        std::string pattern;
    } cases[] = {
        {"{(@ch10++)}", true, "^Ch No\\. Error"},
        {"{(@cha=1)}", true, "^Ch No\\. Error"},
        {"{(%Flex0[@ch])}", true, "^Ch No\\. Error"},
        {"\\(@c1)", true, "^Ch No\\. Error"},
        {"{(@ch0++)}", false, "^Ch No\\. Error"},  // menus and toolbars have no counters
        {"{(%Flex0[@ch0])}", false, "^Ch No\\. Error"},
        {"Menu \\(@ch0)", false, "^Ch No\\. Error"},
        {"{($Self)}", true, "refers to itself\\.\n'CellModel_Self'"},
        {"{($A)}", true, "refers to itself\\.\n'CellModel_A'"},
        {"{($Missing)}", true, "The index 'CellModel_Missing' was not found"},
        {"{($D0)}", true, "nest too deeply\\.\n'CellModel_D64'"},
    };
    // A counter number must be one digit; without a counter array any counter use is fatal. A→B→A
    // is reported as A referring to itself.
    for (const auto& c : cases) {
        C cell;
        EXPECT_EXIT(parser.ParseCell(cell, c.cell, nullptr, c.withCounters ? counters : nullptr),
                    testing::ExitedWithCode(3), c.pattern)
            << c.cell;
    }
}

// Fields are charset, name, colour, height, size, style and pitch; empty or unknown fields keep
// the base. Traced on −20: height %150 gives −30 and %50 gives −10; size 12 gives −16 and size
// %200 gives −40. An extra eighth field is ignored, and height 0 keeps −20.
TEST(FontSpec, EmptyAndUnknownFieldsKeepTheProperty) {
    platform::Font base;
    base.name = "Face";
    base.height = -20;
    base.style = platform::Font::kItalic;
    struct Case {
        std::string spec;
        uint8_t charset;
        std::string name;
        uint32_t color;
        int32_t height;
        uint8_t style;
        uint8_t pitch;
    } cases[] = {
        {",,clWhite,,,fsBold,", 1, "Face", 0x00FFFFFF, -20, platform::Font::kBold, 0},
        {"DEFAULT_CHARSET,,clWindowText,-17,,,", 1, "Face", kClWindowText, -17, platform::Font::kItalic, 0},
        {"  SHIFTJIS_CHARSET  ,  MS Gothic,nocolour,abc,,fsNothing,fpFixed", 128, "MS Gothic", kClWindowText, -20,
         platform::Font::kItalic, 1},
        {",,,%150,,fsUnderline + fsStrikeOut+x,", 1, "Face", kClWindowText, -30,
         platform::Font::kUnderline | platform::Font::kStrikeOut, 0},
        {",,,%50,,,", 1, "Face", kClWindowText, -10, platform::Font::kItalic, 0},
        {",,,0,,,,ANSI_CHARSET", 1, "Face", kClWindowText, -20, platform::Font::kItalic, 0},
        {",,,,12,,", 1, "Face", kClWindowText, -16, platform::Font::kItalic, 0},
        {",,,,%200,,", 1, "Face", kClWindowText, -40, platform::Font::kItalic, 0},
        {"", 1, "Face", kClWindowText, -20, platform::Font::kItalic, 0},
        // heights and sizes are held within 4096 pixels, whatever the definition asks for
        {",,,2147483647,,,", 1, "Face", kClWindowText, 4096, platform::Font::kItalic, 0},
        {",,,-2147483648,,,", 1, "Face", kClWindowText, -4096, platform::Font::kItalic, 0},
        {",,,%2147483647,,,", 1, "Face", kClWindowText, -4096, platform::Font::kItalic, 0},
        {",,,,1610612736,,", 1, "Face", kClWindowText, -4096, platform::Font::kItalic, 0},
        {",,,,-1610612736,,", 1, "Face", kClWindowText, 4096, platform::Font::kItalic, 0},
        {",,,,%-99999999,,", 1, "Face", kClWindowText, 4096, platform::Font::kItalic, 0},
    };
    for (const auto& c : cases) {
        platform::Font f = base;
        cellsyntax::ApplyFontSpec(c.spec, f);
        EXPECT_EQ(f.charset, c.charset) << c.spec;
        EXPECT_EQ(f.name, c.name) << c.spec;
        EXPECT_EQ(f.color, c.color) << c.spec;
        EXPECT_EQ(f.height, c.height) << c.spec;
        EXPECT_EQ(f.style, c.style) << c.spec;
        EXPECT_EQ(f.pitch, c.pitch) << c.spec;
    }
    platform::Font tiny;
    tiny.height = -1;
    cellsyntax::ApplyFontSpec(",,,%50,,,", tiny);
    EXPECT_EQ(tiny.height, 1) << "a scaled height of 0 becomes 1";
}

// Without a Font item the child has no font, and EffectiveFont returns the parent's. A Font item
// copies the parent's font first, so %200 turns −17 into −34. With no parent and no font,
// EffectiveFont yields a default Font.
TEST_F(CellLanguage, FontsStartFromTheParentAndPopupMenusComeFromIt) {
    C basic = Parse("{($Basic)}");
    ASSERT_TRUE(basic.font);
    EXPECT_EQ(basic.font->height, -17);
    EXPECT_EQ(*EffectivePopupMenu(basic), "GI_PMenu_Edit");

    C plain = Parse("{S}x", &basic);
    EXPECT_FALSE(plain.font) << "font and popup menu are taken from the parent when used";
    EXPECT_EQ(&EffectiveFont(plain, &basic), basic.font.get());
    EXPECT_EQ(*EffectivePopupMenu(plain), "GI_PMenu_Edit");
    EXPECT_EQ(plain.HAlign(), 0);
    EXPECT_EQ(plain.VAlign(), 1);

    C own = Parse("{(Font=,,,%200,,,)(PopupMenu=)}", &basic);
    ASSERT_TRUE(own.font);
    EXPECT_EQ(own.font->height, -34) << "a new font starts as a copy of the parent's";
    EXPECT_EQ(*EffectivePopupMenu(own), "GI_PMenu_Edit") << "an empty name defers to the parent";
    EXPECT_EQ(EffectivePopupMenu(Parse("x")), nullptr);
    EXPECT_EQ(EffectiveFont(Parse("x"), nullptr), platform::Font());

    C copy = own;
    copy.font->height = 3;
    copy.text = "changed";
    EXPECT_EQ(own.font->height, -34) << "copies are deep";
    EXPECT_FALSE(own.text.has_value());
}

// Reusing a capsule without a parent resets the switches, flags, sub text and label but keeps
// category 2 and index 4. countOnly returns the rest without applying attributes.
TEST_F(CellLanguage, ResetKeepsCategoryAndIndexWithoutParent) {
    C reused;
    parser_.ParseCellText(reused, "{(%CT_Mch.CL_Mch_No[4]:sub)S(Flag1=1)}a|b", nullptr, counters_);
    std::string_view rest = parser_.ParseCellText(reused, "{W}b|c", nullptr, counters_);
    EXPECT_EQ(rest, "c");
    EXPECT_EQ(reused.GetCellId(), (clsSheetCellId{2, kNoLabel, 4}));
    EXPECT_EQ(reused.switches, C::kAutoWidth);
    EXPECT_EQ(reused.flags, 0);
    EXPECT_FALSE(reused.subText);
    C counted;
    EXPECT_EQ(parser_.ParseCellText(counted, "{S}x|y", nullptr, counters_, true), "y");
    EXPECT_FALSE(counted.Has(C::kSelectable)) << "countOnly only splits and resets";
}

// The font comes from the GI_Form_Main_BasicCell record: ANSI_CHARSET gives charset 0, with height
// −13, which Size reports as 10.
TEST_F(CellLanguage, FormFontComesFromTheBasicCellRecord) {
    platform::Font f = FormFont(overlay_);
    EXPECT_EQ(f.charset, 0);
    EXPECT_EQ(f.name, "DejaVu Sans");
    EXPECT_EQ(f.height, -13);
    EXPECT_EQ(f.Size(), 10);
}
