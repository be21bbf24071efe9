// The grid on the screen, offscreen: a full repaint of a bank sheet of 128 channels through the
// codecs, what moving the cursor repaints, and opening a bank sheet to its first painted frame.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/Dialogs.h"
#include "platform/ManualTimerService.h"
#include "platform/Screen.h"
#include "radclone/app/indMain.h"
#include "radclone/core/MemoryMap.h"
#include "radclone/sheet/cuiSheet.h"
#include "radclone/ui/RadcloneProgram.h"
#include "radclone/ui/SheetView.h"
#include "radclone/ui/TForm1.h"
#include "radclone/ui/cuiGrid.h"

namespace {

// Sheet descriptor for bank 0 of the PMR channel sheet; each Open() opens it again.
const char kBank[] = "[St_ChBank]GI_Sheet_Mch_Pmr,Bank 0";

// The program with every channel of bank 0 in use.
struct Rig {
    Rig() {
        // mkdtemp rewrites this array in place, so it has to be a writable char array and not a
        // string literal.
        char config[] = "/tmp/grid-bench-XXXXXX";
        ::setenv("XDG_CONFIG_HOME", ::mkdtemp(config), 1);
        // XDG_CONFIG_HOME is set before the program is built, so the program's settings go to the
        // fresh folder. The program gets no command-line arguments.
        program = std::make_unique<RadcloneProgram>(
            RadcloneProgram::Desktop{dialogs, timers, screen, std::string(RADCLONE_DATA) + "/"},
            std::vector<std::string>{});
        // Each channel gets the same receive and transmit frequency, 12.5 kHz apart. Channel 1,
        // for example, gets 146 012 500 Hz.
        cmcEeprom& image = program->Controller().CurrentImage();
        for (int n = 0; n < memmap::kChannelCount; ++n) {
            const int32_t a = memmap::kChannels + memmap::kChannelSize * n;
            const uint32_t hz = 146000000u + 12500u * static_cast<uint32_t>(n);
            for (int i = 0; i < 4; ++i) {
                // Stored most significant byte first: i = 0 shifts by 24, and i = 3 shifts by 0.
                image.SetByte(a + memmap::kChannelRx + i, static_cast<uint8_t>(hz >> (24 - 8 * i)));
                image.SetByte(a + memmap::kChannelTx + i, static_cast<uint8_t>(hz >> (24 - 8 * i)));
            }
        }
        program->Window().resize(1200, 900);
    }
    // Opens the bank sheet again and sizes its grid to 1000 by 800, so the number of visible cells
    // does not depend on the window size.
    cuiGrid* Open() {
        program->Controller().OpenSheet(kBank);
        cuiGrid* grid = program->Window().CurrentSheetView()->Grid();
        grid->resize(1000, 800);
        return grid;
    }
    // Renders the grid's viewport into the target image. The painter is finished when it goes out
    // of scope at the end of the call.
    static void Paint(cuiGrid* grid, QImage& target) {
        QPainter painter(&target);
        grid->viewport()->render(&painter);
    }

    // The services are declared before program, so they are built before it and destroyed after
    // it; the program is given them through Desktop.
    platform::StderrDialogs dialogs;
    platform::ManualTimerService timers;
    platform::FixedScreen screen{1920, 1080};
    std::unique_ptr<RadcloneProgram> program;
};

// One rig, built on first use and shared by every benchmark in the process. The first call comes
// from a benchmark, after main has created the QApplication.
Rig& TheRig() {
    static Rig rig;
    return rig;
}

void BM_GridFullRepaint(benchmark::State& state) {
    Rig& rig = TheRig();
    cuiGrid* grid = rig.Open();
    // The target image is made once, at the viewport's size, so only painting is timed.
    QImage target(grid->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) Rig::Paint(grid, target);
    // Cells the viewport shows: visible columns times visible rows.
    state.counters["visible_cells"] = grid->VisibleCols() * grid->VisibleRows();
}
BENCHMARK(BM_GridFullRepaint)->Unit(benchmark::kMillisecond);

void BM_GridCursorMoveInvalidates(benchmark::State& state) {
    Rig& rig = TheRig();
    cuiGrid* grid = rig.Open();
    cuiSheet& sheet = grid->Sheet();
    int64_t cells = 0, moves = 0;
    for (auto _ : state) {
        // Cleared before each move, so InvalidatedCells counts only what this move repaints.
        grid->ResetInvalidatedCells();
        // Steps down one row until the cursor nears the last rows, then jumps back 40 rows. With
        // 132 rows, for example, the cursor goes down to row 129 and then back to row 89.
        sheet.MoveCursor(0, sheet.Row() + 1 < sheet.RowCount() - 2 ? 1 : -40);
        cells += grid->InvalidatedCells();
        ++moves;
    }
    // Average number of cells repainted per cursor move.
    state.counters["cells_per_move"] = static_cast<double>(cells) / static_cast<double>(moves);
}
BENCHMARK(BM_GridCursorMoveInvalidates)->Unit(benchmark::kMicrosecond);

void BM_GridOpenToFirstFrame(benchmark::State& state) {
    Rig& rig = TheRig();
    for (auto _ : state) {
        // Each iteration times both OpenSheet and the first render of the new grid.
        cuiGrid* grid = rig.Open();
        QImage target(grid->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        Rig::Paint(grid, target);
    }
}
BENCHMARK(BM_GridOpenToFirstFrame)->Unit(benchmark::kMillisecond);

// Counts the paints of a widget.
class PaintCounter final : public QObject {
public:
    // Paint events seen since the filter was installed.
    int paints = 0;

protected:
    // Counts paint events and returns false, so every event still reaches the widget.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// A key on the full main window (menus, toolbar, tree, the full bank sheet) to its repainted
// frame: the cursor moves (scrolling at the ends of the view), the menus are refreshed as after
// every key, and the window paints. Down 60 times, then up 60 times, and so on.
void BM_KeyToRepaintedFrame(benchmark::State& state) {
    Rig& rig = TheRig();
    // The window is shown so that key events and paints really happen on the platform.
    rig.program->Window().show();
    cuiGrid* grid = rig.Open();
    grid->setFocus();
    // Paints that are still pending from opening the sheet are handled here, before the counter is
    // installed, so they are not counted.
    QApplication::processEvents();
    PaintCounter counter;
    grid->viewport()->installEventFilter(&counter);
    std::vector<double> ms;
    int step = 0;
    for (auto _ : state) {
        // Steps 0 to 59 go down, steps 60 to 119 go up, and so on. The 600 iterations are ten runs
        // of 60 keys.
        const bool down = (step++ / 60) % 2 == 0;
        QKeyEvent press(QEvent::KeyPress, down ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, down ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
        const auto start = std::chrono::steady_clock::now();
        QApplication::sendEvent(grid, &press);
        QApplication::sendEvent(grid, &release);
        // Handles the repaints and menu updates that the key queued, so they fall inside the timed
        // span.
        QApplication::processEvents();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        // Manual time: only the key-to-frame span is reported, not the loop's own bookkeeping.
        state.SetIterationTime(took.count());
        ms.push_back(took.count() * 1000.0);
    }
    // Removed before the counter is destroyed, because the grid stays alive in the shared rig.
    grid->viewport()->removeEventFilter(&counter);
    std::sort(ms.begin(), ms.end());
    // With 600 sorted samples, the median is ms[300] and the 95th percentile is ms[570].
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
    state.counters["max_ms"] = ms.back();
    // Paints of the viewport divided by the number of keys sent.
    state.counters["paints_per_key"] = static_cast<double>(counter.paints) / static_cast<double>(ms.size());
}
BENCHMARK(BM_KeyToRepaintedFrame)->UseManualTime()->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Falls back to the offscreen platform unless one is already chosen; this must happen before
    // the QApplication is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The QApplication has to exist before any benchmark builds the rig's widgets.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
