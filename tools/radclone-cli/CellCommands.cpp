/*
 * Implements the sheet commands on a clone image without a window. The image comes from a file or
 * from the blank LMR start image, and LoadSheetData wires the host, list cache and active-cell
 * codec over it. A sheet is then built from a descriptor with a fixed-width measurer, and cells
 * are found by shown row and column or by binding text. get prints a cell's value. set probes a
 * display-text cell for its field length, passes the text through the sheet's codec as the editor
 * would, and saves the changed image as a clone file.
 */
#include "tools/radclone-cli/CellCommands.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>

#include "platform/Dialogs.h"
#include "platform/ManualTimerService.h"
#include "platform/StrictNumber.h"
#include "platform/TextMeasurer.h"
#include "radclone/core/Cp1252.h"
#include "radclone/core/ModelConstants.h"
#include "radclone/core/ModelRules.h"
#include "radclone/core/cmcClnFile.h"
#include "radclone/core/cmcEeprom.h"
#include "radclone/core/cmcGTex.h"
#include "radclone/model/SegTextCodec.h"
#include "radclone/model/SheetFactory.h"
#include "radclone/model/indActiveCell.h"
#include "radclone/model/iuiTree.h"
#include "radclone/sheet/SheetText.h"
#include "radclone/sheet/cmcCellCapsule.h"
#include "radclone/sheet/cmcCellParser.h"
#include "radclone/sheet/cmcEvMan.h"
#include "radclone/sheet/cmcFCache.h"
#include "radclone/sheet/cuiTree.h"
#include "tools/radclone-cli/CliHost.h"
#include "tools/radclone-cli/CloneCommands.h"

namespace {

// Members are destroyed in reverse order and the base last, so the sheet goes before the measurer
// it was built with and before the image and codecs in CliSheetData.
struct OpenedSheet : CliSheetData {
    platform::FixedWidthTextMeasurer measurer;
    std::unique_ptr<cuiSheet> sheet;
};

// Loads FILE (or the blank LMR image) and lays out the sheet over it; a result code on failure.
int OpenSheet(SheetCliContext& ctx, const std::string& command, const std::string& descriptor, const std::string* file,
              OpenedSheet& o) {
    // A bad descriptor stops before any file is read; a load failure passes the clone-file code
    // through unchanged.
    if (int code = CheckDescriptor(ctx, command, descriptor); code != 0) return code;
    if (int code = LoadSheetData(ctx, file, o); code != cmcClnFile::kOk) return code;
    o.sheet = CreateSheet(descriptor, ctx.overlay, o.measurer, o.env);
    o.sheet->Build();
    return 0;
}

// A cell named by ROW COL (as sheet prints them) or by --cell BINDING.
bool FindCell(const cuiSheet& sheet, const std::vector<std::string>& args, size_t& next, int32_t& col, int32_t& row,
              std::string& error) {
    // The binding is wrapped in braces and matched against the start of each cell's grid text, row
    // by row, skipping zero-width columns. The first match wins, so 'CT_Mch.CL_Mch_FreqR[0]' finds
    // the first cell whose text begins '{CT_Mch.CL_Mch_FreqR[0]}'.
    if (args[next] == "--cell") {
        if (next + 1 >= args.size()) {
            error = "--cell needs a binding such as 'CT_Mch.CL_Mch_FreqR[0]'";
            return false;
        }
        const std::string want = "{" + args[next + 1] + "}";
        next += 2;
        for (int32_t r = 0; r < sheet.RowCount(); ++r) {
            for (int32_t c = 0; c < sheet.ColCount(); ++c) {
                if (sheet.ColWidth(c) == 0) continue;
                if (CellGridText(sheet.CapsuleAt(c, r)).rfind(want, 0) == 0) {
                    col = c;
                    row = r;
                    return true;
                }
            }
        }
        error = "the sheet has no cell " + want;
        return false;
    }
    if (next + 1 >= args.size()) {
        error = "expects ROW COL or --cell BINDING";
        return false;
    }
    const std::optional<uint32_t> r = platform::ParseDigits(args[next], INT32_MAX);
    const std::optional<uint32_t> c = platform::ParseDigits(args[next + 1], INT32_MAX);
    next += 2;
    // COL counts only shown columns, as sheet prints them. ShownColumn maps it to the sheet's own
    // column and gives a negative value when there is no such column. Both numbers are plain
    // digits capped at INT32_MAX, so the casts stay non-negative.
    if (!r || !c || static_cast<int32_t>(*r) >= sheet.RowCount() || ShownColumn(sheet, static_cast<int32_t>(*c)) < 0) {
        error = "no cell at row " + args[next - 2] + ", column " + args[next - 1] +
                " (counted from 0 as 'sheet' prints them)";
        return false;
    }
    row = static_cast<int32_t>(*r);
    col = ShownColumn(sheet, static_cast<int32_t>(*c));
    return true;
}

}  // namespace

// Defined here, where CliHost, cmcFCache and indActiveCell are complete types, because the
// unique_ptr members need complete types to be destroyed.
CliSheetData::CliSheetData() = default;
CliSheetData::~CliSheetData() = default;

int CheckDescriptor(SheetCliContext& ctx, const std::string& command, const std::string& descriptor) {
    if (std::string problem = SheetDescriptorProblem(descriptor, ctx.overlay); !problem.empty())
        return UsageError(command, problem + "; 'radclone-cli sheets [FILE]' lists the sheets");
    return 0;
}

int LoadSheetData(SheetCliContext& ctx, const std::string* file, CliSheetData& data) {
    // Both images are sized before anything loads into them. The order of the rest matters: the
    // host reads image and blank, the active cells need the list cache and the host, and env is
    // filled last so Pmr and the codec follow the loaded file's model type.
    data.image.SetSize(model::kImageSize);
    if (file) {
        int code = ctx.open(*file, data.image);
        if (code != cmcClnFile::kOk) return code;
    } else {
        ctx.loadStart(data.image);
    }
    data.blank.SetSize(model::kImageSize);
    // Without loadInitial, the blank image stays as SetSize left it.
    if (ctx.loadInitial) ctx.loadInitial(data.blank, model::ModelTypeOf(data.image));
    data.host = std::make_unique<CliHost>(data.image, data.blank);
    data.lists = std::make_unique<cmcFCache>(ctx.overlay);
    data.cells = std::make_unique<indActiveCell>(ctx.overlay, *data.lists, *data.host);
    data.cells->SetImages(&data.image, nullptr);
    data.env.image = &data.image;
    data.env.pmrSelected = data.Pmr();
    data.env.codec = data.cells->AsCodec();
    return cmcClnFile::kOk;
}

bool CliSheetData::Pmr() const {
    return model::ModelTypeOf(image) == 1;
}

std::vector<std::string> TreeSheets(SheetCliContext& ctx, bool pmr) {
    // The sheets of the navigation tree of the model type, as the main window shows it outside
    // maker mode.
    return iuiTree::SheetDescriptors(ctx.overlay, ctx.overlay.GetText("GI_Tree_Main", pmr ? 1 : 0), pmr, false);
}

int SheetsCommand(SheetCliContext& ctx, const std::vector<std::string>& args) {
    if (args.size() > 1) return UsageError("sheets", "expects at most one FILE");
    cmcEeprom image;
    image.SetSize(model::kImageSize);
    if (args.size() == 1) {
        int code = ctx.open(args[0], image);
        if (code != cmcClnFile::kOk) return code;
    } else {
        ctx.loadStart(image);
    }
    for (const std::string& d : TreeSheets(ctx, model::ModelTypeOf(image) == 1)) std::printf("%s\n", d.c_str());
    return 0;
}

int SheetCommand(SheetCliContext& ctx, const std::vector<std::string>& args) {
    if (args.empty() || args.size() > 2) return UsageError("sheet", "expects a DESCRIPTOR and at most one FILE");
    OpenedSheet o;
    // FILE is optional here and comes after the descriptor, whereas get and set take FILE first.
    int code = OpenSheet(ctx, "sheet", args[0], args.size() == 2 ? &args[1] : nullptr, o);
    if (code != 0) return code;
    std::fputs(SheetGridText(*o.sheet, true).c_str(), stdout);
    return 0;
}

int GetCommand(SheetCliContext& ctx, const std::vector<std::string>& args) {
    if (args.size() < 3) return UsageError("get", "expects FILE DESCRIPTOR ROW COL or FILE DESCRIPTOR --cell BINDING");
    OpenedSheet o;
    int code = OpenSheet(ctx, "get", args[1], &args[0], o);
    if (code != 0) return code;
    size_t next = 2;
    int32_t col = 0, row = 0;
    std::string error;
    // FindCell must use up every remaining argument; an empty error means it succeeded but words
    // were left over.
    if (!FindCell(*o.sheet, args, next, col, row, error) || next != args.size())
        return UsageError("get", error.empty() ? "too many arguments" : error);
    const cmcCellCapsule& capsule = o.sheet->CapsuleAt(col, row);
    // A labelled cell prints its decoded value, and any other cell prints its literal text.
    std::string text = capsule.label != kNoLabel ? CellValueText(*o.sheet, col, row) : capsule.CellText();
    std::printf("%s\n", text.c_str());
    return 0;
}

namespace {

// Learns whether a cell is a display text, and its length, as the window learns it: Enter on
// the cell asks for the text editor.
class TextEditorProbe final : public CellPopups {
public:
    void OpenSelectionPopup(const cmcCellObj&, int32_t, int32_t, const std::string&) override {}
    void OpenBitFieldDialog(const cmcCellObj&, int32_t, int32_t, int32_t, uint8_t, uint8_t,
                            const std::string&) override {}
    // Records the field length and declines the editor, so probing opens nothing. length stays -1
    // when the codec asks for no text editor, meaning the cell is not a display text.
    bool OpenSegmentTextEditor(const cmcCellObj&, const std::string&, int32_t fieldLength) override {
        length = fieldLength;
        return false;
    }
    int32_t length = -1;
};

int32_t DisplayTextLength(cuiSheet& sheet, const cmcCellCapsule& capsule) {
    TextEditorProbe probe;
    cmcCellObj request;
    request.capsule = &capsule;
    request.sheet = &sheet;
    request.popups = &probe;
    request.command = cmcCellObj::kEnter;
    sheet.Codec(request, false);
    return probe.length;
}

}  // namespace

int SetCommand(SheetCliContext& ctx, const std::vector<std::string>& args) {
    if (args.size() < 4)
        return UsageError("set",
                          "expects FILE DESCRIPTOR ROW COL TEXT [--fit] [-o OUT] (or --cell BINDING for ROW COL)");
    OpenedSheet o;
    int code = OpenSheet(ctx, "set", args[1], &args[0], o);
    if (code != 0) return code;
    size_t next = 2;
    int32_t col = 0, row = 0;
    std::string error;
    if (!FindCell(*o.sheet, args, next, col, row, error)) return UsageError("set", error);
    if (next >= args.size()) return UsageError("set", "expects the TEXT to enter");
    // The output defaults to FILE itself, so without -o the clone file is overwritten in place.
    const std::string typed = args[next++];
    std::string out = args[0];
    bool fit = false;
    while (next < args.size()) {
        if (args[next] == "--fit") {
            fit = true;
            ++next;
        } else if (args[next] == "-o" && next + 1 < args.size()) {
            out = args[next + 1];
            next += 2;
        } else {
            return UsageError("set", "expects at most --fit and -o OUT after TEXT");
        }
    }
    const cmcCellCapsule& capsule = o.sheet->CapsuleAt(col, row);
    // Only labelled cells that can be selected take input.
    if (capsule.label == kNoLabel || !capsule.IsSelectable()) {
        std::fprintf(stderr, "radclone-cli set: the cell at row %d is not an editable value.\n", row);
        return 1;
    }
    // The image is copied before the Enter probe and put back after it. That way nothing the probe
    // does to the image remains, and the later comparison with before sees only the entered text.
    cmcEeprom before;
    before.SetSize(o.image.GetSize());
    before.Assign(o.image);
    // The text as the window's editor takes it: converted to the radio's code page.
    const std::string text = cp1252::FromUnicode(typed);
    const int32_t length = DisplayTextLength(*o.sheet, capsule);
    o.image.Assign(before);
    // For a display text, text that would not read back as typed is refused unless --fit accepts
    // the stored form; the message shows what would be stored and why.
    if (length >= 0 && !fit) {
        const SegTextCodec::Typed stored = SegTextCodec::FromUnicode(typed, length);
        if (!stored.ReadsBackAsTyped()) {
            const std::string shown = SegTextCodec::UnicodeText(stored.bytes);
            // Counts the stored characters up to the last non-blank; an all-blank field gives npos
            // + 1, which wraps to 0.
            const int characters = static_cast<int>(stored.bytes.find_last_not_of(' ') + 1);
            std::string why;
            if (stored.characters > length) why += "; the field holds " + std::to_string(length);
            if (stored.missing) why += "; a character the radio's code page lacks becomes a blank";
            std::fprintf(
                stderr, "radclone-cli set: '%s' would be stored as '%s' (%d characters)%s; give --fit to store it so\n",
                typed.c_str(), shown.c_str(), characters, why.c_str());
            return 1;
        }
    }
    cmcCellObj request;
    request.capsule = &capsule;
    request.sheet = o.sheet.get();
    request.inputKind = cmcCellObj::kEditorText;
    request.inputText = text;
    // Enters the text as the editor's confirmed input; the codec reports problems through the
    // host's status or message-box key, which are read just below.
    o.sheet->Codec(request, false);
    // An unchanged image means the input was refused. The reason shown is the host's status line,
    // else the message-box record, else a general input-error line.
    if (o.image.Equals(before)) {
        std::string why = !o.host->status.empty()   ? o.host->status
                          : !o.host->boxKey.empty() ? ctx.overlay.GetRecordText(o.host->boxKey)
                                                    : ctx.overlay.GetText("GI_AppMess_InputErr", 8);
        std::fprintf(stderr, "radclone-cli set: '%s' %s\n", typed.c_str(), why.c_str());
        return 1;
    }
    // A bank that could not go all the way says why, as the window's message box does.
    if (!o.host->boxKey.empty())
        std::fprintf(stderr, "radclone-cli set: %s\n", ctx.overlay.GetRecordText(o.host->boxKey).c_str());
    // Saves as radclone does: the prepare hook runs first, then the clone file is written with the
    // image's comment over the file-save ranges.
    ctx.prepare(o.image);
    cmcClnFile file(ctx.overlay, ctx.dialogs);
    model::PrepareCloneFile(file, &o.image);
    file.SetComment(model::CloneComment(o.image));
    code = SaveCloneFile(file, out, model::RangeTable(model::kRangeFileSave));
    if (code != cmcClnFile::kOk) return code;
    // With -o - standard output carries the clone file and nothing else.
    if (out != "-") std::printf("%s\n", CellValueText(*o.sheet, col, row).c_str());
    return 0;
}
