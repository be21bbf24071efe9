#include "tools/radclone-cli/PrintCommand.h"

#include <QApplication>
#include <cstdio>
#include <memory>
#include <optional>

#include "platform/qt/QtPrintDevice.h"
#include "radclone/core/TextFormat.h"
#include "radclone/core/cmcClnFile.h"
#include "radclone/core/cmcGTex.h"
#include "radclone/model/SheetFactory.h"
#include "radclone/sheet/SheetPrinter.h"
#include "radclone/sheet/cuiSheet.h"
#include "tools/radclone-cli/CellCommands.h"
#include "tools/radclone-cli/CloneCommands.h"

namespace {

constexpr char kCommand[] = "print";

struct PrintArgs {
    std::string file;
    std::string out;
    std::optional<std::string> sheet;
};

// FILE, -o OUT and --sheet DESCRIPTOR in any order; an error text when they are not that.
std::string ParseArgs(const std::vector<std::string>& args, PrintArgs& p) {
    bool haveFile = false, haveOut = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-o" || a == "--sheet") {
            if (i + 1 >= args.size()) return a + " needs a value";
            if ((a == "-o" && haveOut) || (a == "--sheet" && p.sheet)) return a + " is given twice";
            if (a == "-o") {
                p.out = args[++i];
                haveOut = true;
            } else {
                p.sheet = args[++i];
            }
        } else if (!haveFile && (a.empty() || a[0] != '-')) {
            p.file = a;
            haveFile = true;
        } else {
            return "does not understand '" + a + "'";
        }
    }
    if (!haveFile || !haveOut || p.out.empty()) return "expects FILE -o OUT.pdf [--sheet DESCRIPTOR]";
    return {};
}

}  // namespace

int PrintCommand(SheetCliContext& ctx, const std::vector<std::string>& args, int argc, char** argv) {
    PrintArgs p;
    if (std::string problem = ParseArgs(args, p); !problem.empty()) return UsageError(kCommand, problem);
    if (p.sheet) {
        if (int code = CheckDescriptor(ctx, kCommand, *p.sheet); code != 0) return code;
    }
    CliSheetData data;
    if (int code = LoadSheetData(ctx, &p.file, data); code != cmcClnFile::kOk) return code;

    // Printing draws text, which needs Qt's font machinery but never a display. Qt's own notes
    // (no runtime directory, a painter that could not start) say nothing the messages below
    // do not say better.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    QApplication app(argc, argv);
    const std::string title = ctx.overlay.GetText("GI_Sys_AppTitle");
    std::unique_ptr<platform::QtPrintDevice> device = platform::QtPrintDevice::Pdf(p.out, title);
    // Sheets laid out for the device, as radclone lays them out for its printer.
    auto maker = [&](const std::string& descriptor) {
        return [&, descriptor](int32_t fontHeight) {
            std::unique_ptr<cuiSheet> sheet = CreateSheet(descriptor, ctx.overlay, device->Measurer(), data.env);
            sheet->SetPrinterResolution(device->Dpi());
            sheet->SetFontHeight(fontHeight);
            sheet->Build();
            return sheet;
        };
    };

    // Only sheets with something to print make pages (an empty bank has nothing); a PDF without
    // any page is not written.
    std::vector<std::string> sheets;
    for (const std::string& d : p.sheet ? std::vector<std::string>{*p.sheet} : TreeSheets(ctx, data.Pmr())) {
        if (!SheetDescriptorProblem(d, ctx.overlay).empty()) continue;
        if (maker(d)(SheetPrinter::FontHeight(1, device->Dpi()))->IsPrintable()) sheets.push_back(d);
    }
    if (p.sheet && sheets.empty()) {
        std::fprintf(stderr, "radclone-cli print: %s has nothing to print; %s was not written.\n", p.sheet->c_str(),
                     p.out.c_str());
        return 1;
    }
    if (sheets.empty()) {
        std::fprintf(stderr, "radclone-cli print: nothing to print; %s was not written.\n", p.out.c_str());
        return 1;
    }

    SheetPrinter printer(*device, datPrintLayout::FromOverlay(ctx.overlay));
    printer.StartJob();
    const std::string failed = FormatText(ctx.overlay.GetRecordText("GI_Sys_Printer_Failed"), {p.out});
    if (!device->BeginDocument()) {
        std::fprintf(stderr, "%s\n", failed.c_str());
        return cmcClnFile::kFileAccess;
    }
    int pages = 0;
    for (const std::string& d : sheets) {
        const int n = printer.PrintSheet(maker(d));
        std::printf("%s\t%d\n", d.c_str(), n);
        pages += n;
    }
    if (!device->EndDocument()) {
        std::fprintf(stderr, "%s\n", failed.c_str());
        return cmcClnFile::kFileAccess;
    }
    std::printf("%s: %d page%s\n", p.out.c_str(), pages, pages == 1 ? "" : "s");
    return 0;
}
