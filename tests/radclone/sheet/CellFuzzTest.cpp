// Random cell texts and sheet records through the parser and the layout, under the sanitizers.
// The texts are built from valid items, hostile numbers and loose syntax bytes; names, counter
// references and models are always valid, so every input must parse without a fatal error.

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "radclone/core/cmcGTex.h"
#include "radclone/sheet/CellSyntax.h"
#include "radclone/sheet/SheetText.h"
#include "radclone/sheet/cmcCellParser.h"
#include "tests/radclone/sheet/SheetTestSupport.h"

namespace {

// The record loaded as CellModel_Head makes ($Head) tokens resolve. Its size field of %900 scales
// heights steeply, which exercises the height limit asserted below.
const char kHead[] = "^-WH(Color=clGray)(Font=,,clWhite,,%900,fsBold,)";

// Every choice comes from one mt19937, so a seed always reproduces the same texts.
class RandomCells {
public:
    explicit RandomCells(uint32_t seed) : rng_(seed) {}

    // One row line: a few cells of items, text and loose bytes.
    std::string Line() {
        std::string s;
        // From 0 to 11 parts, each a loose byte with one chance in three; zero parts gives an
        // empty line.
        int parts = Below(12);
        for (int i = 0; i < parts; ++i) s += Below(3) == 0 ? Loose() : Token();
        return s;
    }
    // The result lies in 0..n−1, so n must be positive.
    int Below(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }

private:
    std::string Pick(const std::vector<std::string>& v) {
        return v[static_cast<size_t>(Below(static_cast<int>(v.size())))];
    }
    std::string Digit() { return std::string(1, static_cast<char>('0' + Below(10))); }
    std::string Number() {
        // Mixes the int32 extremes, a value beyond the int32 range, bare and spaced signs, a
        // non-digit and one random int32.
        return Pick({"0", "1", "-1", "7", "2147483647", "-2147483648", "99999999999", " +12", "-", "x",
                     std::to_string(static_cast<int32_t>(rng_()))});
    }
    // Bytes that are no syntax of their own here, for index and sub texts.
    std::string Junk() {
        std::string s;
        for (int n = Below(6); n > 0; --n) s += Pick({"a", " ", "0", "9", "-", "[", "]", ":", "=", "\xE9"});
        return s;
    }
    std::string FontSpec() {
        std::string s;
        for (int n = Below(9); n > 0; --n) {
            s += Pick({"", "%" + Number(), Number(), "fsBold + fsItalic", "clWhite", "ANSI_CHARSET", "Face", "fpFixed",
                       Junk()});
            // Fields are joined by commas with none after the last, giving up to eight fields.
            if (n > 1) s += ",";
        }
        return s;
    }
    std::string Token() {
        // Cases 3 and 4 both build fonts, so fonts come up twice as often; the default case covers
        // draws 12 and 13.
        switch (Below(14)) {
            case 0:
                // A binding whose index and sub text carry junk around a hostile number.
                return "(%CT_Mch.CL_Mch_No[" + Junk() + Number() + "]:" + Junk() + ")";
            case 1:
                return Pick({"(%Flex0)", "(%CT_PopupMenu.)", "(%CL_FBits[@ch3])", "(%.)", "(%)"});
            case 2:
                return "(@ch" + Digit() + Pick({"++", " ++", "=", " = "}) + Number() + ")";
            case 3:
            case 4:
                return "(Font=" + FontSpec() + ")";
            case 5:
                return "(Color=" + Pick({"clRed", "clHighlightText", "", "=="}) + ")";
            case 6:
                return "(Flag" + Digit() + "=" + Digit() + ")";
            case 7:
                return "(ImageIndex=" + Number() + ")";
            case 8:
                return "(PopupMenu=" + Junk() + ")";
            case 9:
                return "($Head)";
            case 10:
                // Escaped counter references in the text stream; a single digit always names a
                // valid counter.
                return "\\(@ch" + Digit() + Pick({")", "+" + Number() + ")", " + " + Number() + ")"});
            case 11:
                return Pick({"\\n", "\\_", "\\", "\\\\", "\\|", "\\{"});
            default:
                return Pick({"{", "}", "|", "S", "!S", "<^>", "~-_", "+BHWT", "text", "  "});
        }
    }
    // Syntax bytes on their own; never '%', '@', '$' or '#', which would name things.
    std::string Loose() {
        // The byte set leaves out '%', '@', '$' and '#', so loose bytes never form a name lookup
        // that would be fatal.
        static const std::string bytes = "<^>~-_+BHWST!{}|\\()=.,:[] aZ09\t\x01\xFF";
        return std::string(1, bytes[static_cast<size_t>(Below(static_cast<int>(bytes.size())))]);
    }

    std::mt19937 rng_;
};

}  // namespace

// ParseCellText consumes one cell and returns the rest, so counting the loop's passes must agree
// with CountCells. Each pass checks alignment, non-empty text, text length and the font height
// limit.
TEST(CellFuzz, RandomCellTextsParseWithinBounds) {
    cmcGTex overlay;
    overlay.SetLines({"#CellModel_Head", kHead, "#End_Of_Ovl"});
    cmcCellParser parser(overlay);
    cmcCellCapsule basic;
    // A parent with a −17 font, passed for odd n so inherited fonts are scaled too.
    parser.ParseCell(basic, "{(Font=,,,-17,,,)}Basic", nullptr, nullptr);
    // A fixed seed keeps failures reproducible.
    RandomCells random(20240611);
    // One counter array serves all cells, so increments pile up and can wrap across iterations.
    int32_t counters[kCounterCount] = {};
    for (int n = 0; n < 4000; ++n) {
        const std::string line = random.Line();
        cmcCellCapsule cell;
        int cells = 0;
        for (std::string_view rest = line; !rest.empty(); ++cells) {
            // The capsule is reused across cells; ParseCellText resets it each time, as the reset
            // test shows.
            rest = parser.ParseCellText(cell, rest, n % 2 ? &basic : nullptr, counters);
            ASSERT_LE(cell.HAlign(), 2) << line;
            ASSERT_LE(cell.VAlign(), 2) << line;
            ASSERT_TRUE(!cell.text || !cell.text->empty()) << line;
            ASSERT_LE(cell.CellText().size(), line.size()) << line;
            if (cell.font) {
                ASSERT_LE(std::abs(cell.font->height), cellsyntax::kMaxFontHeight) << line;
            }
        }
        ASSERT_EQ(cells, cmcCellParser::CountCells(line)) << line;
    }
}

// Each record is a head line "x" plus up to five lines: loop directives with Only_Lmr filters, or
// random rows. Every built sheet must have a row, rows pointing back only at given lines, a
// content width of at least the column count, and non-empty grid text.
TEST(CellFuzz, RandomRecordsLayOut) {
    RandomCells random(7);
    for (int n = 0; n < 300; ++n) {
        std::vector<std::string> lines = {"x"};
        for (int i = random.Below(6); i > 0; --i) {
            switch (random.Below(5)) {
                case 0:
                    lines.push_back(":(LoopFrom " + std::to_string(random.Below(5)) + ")(SelectOFF)");
                    break;
                case 1:
                    lines.push_back(":(LoopTo)(SelectON)(Only_Lmr " + std::to_string(random.Below(3)) + ")");
                    break;
                default:
                    lines.push_back(random.Line());
            }
        }
        // Every third record uses "()" instead of multi-select with fixed rows.
        auto records = SheetBench::Sheet(lines, n % 3 ? "(MultiSelect=Line)(FixedRows=2)" : "()");
        records["CellModel_Head"] = {kHead};
        SheetBench b(records);
        b.env.pmrSelected = n % 4 == 0;  // the Only_Lmr filters then skip lines
        auto s = b.Build(n % 2 ? "[St_Common]S" : "S", n % 5 ? 0 : 300);
        ASSERT_GE(s->RowCount(), 1);
        for (int32_t r = 0; r < s->RowCount(); ++r)
            ASSERT_LT(s->RowAttr(r).sourceLine, static_cast<int32_t>(lines.size()));
        ASSERT_GE(s->ContentWidth(), s->ColCount());
        ASSERT_FALSE(SheetGridText(*s).empty());
    }
}
