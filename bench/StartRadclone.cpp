// radclone started as main() starts it, ending as soon as the sheet panel has painted its first
// frame: menu, toolbar, tree and the first sheet are on the screen by then.

#include <unistd.h>

#include <QApplication>
#include <QTimer>

#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtScreen.h"
#include "platform/qt/QtTimerService.h"
#include "radclone/ui/RadcloneProgram.h"
#include "radclone/ui/SheetView.h"
#include "radclone/ui/TForm1.h"

namespace {

class FirstSheetPaint final : public QObject {
public:
    // Keeps a reference to main's pointer, which is set only after the program exists and is the
    // first instance. Until then, paints are ignored.
    explicit FirstSheetPaint(RadcloneProgram*& program) : program_(program) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Returns false in every case, so the paint still reaches its widget.
        if (event->type() != QEvent::Paint || done_ || !program_ || !watched->isWidgetType()) return false;
        SheetView* sheet = program_->Window().CurrentSheetView();
        auto* widget = static_cast<QWidget*>(watched);
        // Matches the current sheet view itself or any widget inside it.
        if (sheet && (widget == sheet || sheet->isAncestorOf(widget))) {
            done_ = true;
            // Exits from a zero-delay timer, so the paint that triggered it finishes first. _exit
            // skips every destructor.
            QTimer::singleShot(0, [] { ::_exit(0); });
        }
        return false;
    }

private:
    RadcloneProgram*& program_;
    bool done_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::QtDialogs dialogs;
    platform::SetProcessDialogs(&dialogs);
    platform::QtTimerService timers;
    platform::SetProcessTimers(&timers);
    platform::QtScreen screen;
    RadcloneProgram* running = nullptr;
    FirstSheetPaint watch(running);
    app.installEventFilter(&watch);
    RadcloneProgram program({dialogs, timers, screen, std::string(RADCLONE_DATA) + "/"},
                            std::vector<std::string>(argv, argv + argc));
    // A second instance ends at once with code 2, and nothing is measured.
    if (!program.IsFirstInstance()) return 2;
    // Set only now, so paints shown while the program was being built do not end the run.
    running = &program;
    dialogs.SetOwner(&program.Window());
    return QApplication::exec();
}
