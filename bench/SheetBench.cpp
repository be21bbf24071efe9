// Cell parsing and sheet layout over in-memory overlays.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/TextMeasurer.h"
#include "radclone/core/cmcEeprom.h"
#include "radclone/core/cmcGTex.h"
#include "radclone/model/SheetFactory.h"
#include "radclone/sheet/cmcCellParser.h"

namespace {

// Pairs of lines: a model record key, then its one definition line.
const char* const kModels[] = {
    "#CellModel_Basic", "<-(Color=clWindow)(Font=DEFAULT_CHARSET,Sans,clWindowText,-13,,,)",
    "#CellModel_Head",  "^-WH(Color=clBtnFace)(Font=,,clBtnText,,,fsBold,)",
    "#CellModel_Ch",    "^-WHS(Color=clWindow)",
};

// A channel row of 30 cells in the style of the shipped channel sheets.
std::string ChannelRow() {
    // 28 labels. Together with the number cell in front and the duplicate cell at the end, a row
    // has 30 cells.
    static const char* const labels[] = {
        "CL_Mch_Text",  "CL_Mch_FreqR",     "CL_Mch_CTone_R", "CL_Mch_FreqT",    "CL_Mch_CTone_T", "CL_Mch_TxInh",
        "CL_Mch_Nar",   "CL_Mch_RfPo",      "CL_Mch_Tot",     "CL_Mch_Scan_Inc", "CL_Mch_Lockout", "CL_Mch_Form",
        "CL_Mch_Rpt_C", "CL_Mch_Rpt_L",     "CL_Mch_Stn_C",   "CL_Mch_Stn_L",    "CL_Mch_Id_C",    "CL_Mch_Id_L",
        "CL_Mch_Pos",   "CL_Mch_Moni",      "CL_Mch_Sel",     "CL_Mch_Call",     "CL_Mch_PTT",     "CL_Mch_CH_Mute",
        "CL_Mch_Log",   "CL_Mch_AutoReset", "CL_Mch_Scrm_On", "CL_Mch_Scrm_Code"};
    // First cell: the channel number, shown as @ch0+1.
    std::string row = "{($Ch)(%CT_Mch.CL_Mch_No[@ch0])(Font=,,clNavy,,,fsBold,)}\\(@ch0+1)";
    for (const char* l : labels) row += std::string("|{($Ch)(%CT_Mch.") + l + "[@ch0])}";
    // Last cell of the row, and the only one with (@ch0++).
    row += "|{($Ch)(%CT_Mch.CL_Mch_Dup[@ch0])(@ch0++)}";
    return row;
}

// Builds an overlay of the cell models, the style, basic-cell and cells records, and the given
// lines under #B_Cells, closed by #End_Of_Ovl.
std::vector<std::string> Overlay(const std::vector<std::string>& cells) {
    std::vector<std::string> lines(std::begin(kModels), std::end(kModels));
    for (const char* r :
         {"#B_Style", "(FixedCols=1)(FixedRows=4)(MultiSelect=Line)", "#B_BasicCell", "{($Basic)}", "#B_Cells"}) {
        lines.emplace_back(r);
    }
    lines.insert(lines.end(), cells.begin(), cells.end());
    lines.emplace_back("#End_Of_Ovl");
    return lines;
}

// Four identical heading rows of 30 cells, to match FixedRows=4 in the style.
std::vector<std::string> Headings() {
    std::string head = "{($Head)}CH";
    for (int c = 1; c < 30; ++c) head += "|{($Head)}Heading " + std::to_string(c);
    return {head, head, head, head};
}

// The sheet is created once. Each iteration runs only Build, the layout, and reads ContentWidth so
// the result is used.
void LayOut(benchmark::State& state, const std::vector<std::string>& cells, const std::string& descriptor) {
    cmcGTex overlay;
    overlay.SetLines(Overlay(cells));
    cmcEeprom image;
    image.SetSize(0x2000);
    // Byte 400 is left at its zero value from SetSize.
    image.SetByte(401, 128);  // bank 0 holds every channel
    datSheetEnv env;
    env.image = &image;
    platform::FixedWidthTextMeasurer measurer;
    auto sheet = CreateSheet(descriptor, overlay, measurer, env);
    for (auto _ : state) {
        sheet->Build();
        benchmark::DoNotOptimize(sheet->ContentWidth());
    }
    state.counters["rows"] = sheet->RowCount();
    state.counters["cols"] = sheet->ColCount();
}

// 138 rows of 30 cells, each row its own definition line, so every cell is parsed.
void BM_LayoutParsedSheet138x30(benchmark::State& state) {
    std::vector<std::string> cells = Headings();
    // 4 heading rows and 134 channel rows make the 138 rows.
    for (int r = 0; r < 134; ++r) cells.push_back(ChannelRow());
    LayOut(state, cells, "B");
}
BENCHMARK(BM_LayoutParsedSheet138x30)->Unit(benchmark::kMillisecond);

// The same bank with a single-line block: rows after the first are copies.
void BM_LayoutBankSheetCopiedRows(benchmark::State& state) {
    std::vector<std::string> cells = Headings();
    // The channel row sits once between the loop markers.
    cells.insert(cells.end(), {":(LoopFrom)", ChannelRow(), ":(LoopTo)"});
    LayOut(state, cells, "[St_ChBank]B,Bank 0");
}
BENCHMARK(BM_LayoutBankSheetCopiedRows)->Unit(benchmark::kMillisecond);

// 10 000 typical cell texts: channel cells, headings with models, texts with escapes.
void BM_ParseCellTexts(benchmark::State& state) {
    cmcGTex overlay;
    overlay.SetLines(Overlay({"x"}));
    cmcCellParser parser(overlay);
    std::vector<std::string> texts;
    std::string row = ChannelRow();
    // Splits the channel row into its cell texts with the parser itself. Each call returns the
    // text after the cell it has just read.
    std::string_view rest = row;
    while (!rest.empty()) {
        cmcCellCapsule c;
        std::string_view before = rest;
        rest = parser.ParseCellText(c, rest, nullptr, nullptr, true);
        // Drops the '|' separator, except after the last cell. For example, with before = "A|B"
        // and rest = "B", the length is 3 - 1 - 1 = 1, so the text is "A".
        texts.emplace_back(before.substr(0, before.size() - rest.size() - (rest.empty() ? 0 : 1)));
    }
    texts.push_back("{($Head)}Receive\\nFrequency");
    texts.push_back("{<-WS(%CT_Null.CL_Comm_Tot_Timer)(PopupMenu=GI_PMenu_Edit)}\\_Time-out timer\\_");
    texts.push_back("{(%CT_PopupMenu.CL_PMenu_Copy:Ctrl+C)(ImageIndex=3)(Flag2=1)}&Copy");
    cmcCellCapsule basic;
    // Parsed once outside the timing; used as the base cell for every timed parse.
    parser.ParseCell(basic, "{($Basic)}", nullptr, nullptr);
    // Zeroed once and shared by all the parses, as the parser's counters.
    int32_t counters[kCounterCount] = {};
    cmcCellCapsule cell;
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            // Cycles through the 33 texts, the 30 row cells and 3 extra texts.
            parser.ParseCellText(cell, texts[i % texts.size()], &basic, counters);
        }
        benchmark::DoNotOptimize(cell.label);
    }
    // 10 000 parses per iteration.
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ParseCellTexts)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
