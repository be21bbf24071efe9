/*
 * Drives the desktop program with seeded random keyboard, mouse, menu and tree input, and checks
 * after each step that what it shows still agrees with the image it edits. Program assembles the
 * real window on a manual clock, with a fixed screen and dialogs whose file choices and
 * message-box notes come back into Monkey. Run picks one weighted action per step, sends its input
 * through the window system, then settles by moving the manual clock. It then checks four things:
 * navigation leaves the image unchanged, the shown sheet matches a freshly built one, the screen
 * matches a fresh paint, and undo returns to the start. A one-shot rescue timer answers popup
 * menus and message boxes that block in their own loops. A watchdog thread and the crash handlers
 * print the last steps with the seed and step count that replay them.
 */
#include "tests/radclone/ui/Monkey.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWindow>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/ManualTimerService.h"
#include "platform/Screen.h"
#include "platform/qt/QtDialogs.h"
#include "radclone/app/indMain.h"
#include "radclone/core/cmcGTex.h"
#include "radclone/model/SheetFactory.h"
#include "radclone/sheet/CellNames.h"
#include "radclone/sheet/SheetText.h"
#include "radclone/sheet/cuiSheet.h"
#include "radclone/ui/CellPopupWindows.h"
#include "radclone/ui/RadcloneProgram.h"
#include "radclone/ui/SheetView.h"
#include "radclone/ui/TForm1.h"
#include "radclone/ui/TreeView.h"
#include "radclone/ui/cuiGrid.h"

// The sanitizer runtime's death callback: only a sanitized build links it.
#if defined(__SANITIZE_ADDRESS__)
#define MONKEY_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MONKEY_SANITIZED 1
#endif
#endif
#if defined(MONKEY_SANITIZED) && defined(__has_include)
#if __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
#define MONKEY_HAVE_DEATH_CALLBACK 1
#endif
#endif

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

namespace monkey {

namespace {

// Ends in a slash so a bare file name can be appended, as the open dialog does when it copies a
// shipped image.
const std::string kData = std::string(RADCLONE_DATA) + "/";
// Run drops the oldest entry of recent_ once it holds more than this many, so a crash report shows
// at most this many finished steps.
constexpr size_t kRecentSteps = 20;
// Undo keeps 200 steps; a step may leave more than one, so the check stops well before.
constexpr int kUndoReach = 60;

// Set for the length of Run so the crash handlers, which take no arguments, can reach the running
// monkey. Run and the destructor clear it.
Monkey* g_running = nullptr;

// Writes straight to stderr and flushes, so the report is out before the process goes down.
void PrintRecent() {
    if (!g_running) return;
    std::string r = g_running->Recent();
    std::fputs(r.c_str(), stderr);
    std::fflush(stderr);
}

#ifdef MONKEY_HAVE_DEATH_CALLBACK
// Sanitizer death callback: prints the recent steps before the sanitizer ends the process.
void OnDeath() {
    PrintRecent();
}
#endif

// After printing, it restores the default action and raises the same signal again, so the process
// still ends with the signal it received.
void OnSignal(int sig) {
    PrintRecent();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// Zero-padded uppercase hex of the given width, for example Hex(26, 4) gives "001A". A wider value
// is not truncated.
std::string Hex(int v, int width) {
    char b[16];
    std::snprintf(b, sizeof b, "%0*X", width, v);
    return b;
}

// Message boxes are real (modal, taking the focus as the desktop's do) and answered by the
// monkey's rescue; file dialogs pick from the monkey's files.
class MonkeyDialogs final : public platform::Dialogs {
public:
    // Logs the text through onBox and then shows a real modal box. That box's loop is only left
    // when Rescue clicks a button or sends Escape.
    platform::MsgAnswer MessageBox(const std::string& text, const std::string& caption, platform::MsgIcon icon,
                                   platform::MsgButtons buttons) override {
        if (onBox) onBox(text);
        return qt.MessageBox(text, caption, icon, buttons);
    }
    // Both file dialogs defer to the callbacks the Monkey constructor installs. An empty
    // std::function would throw bad_function_call, so they must be set before the program asks for
    // a file.
    std::optional<std::string> GetOpenFileName(const platform::FileDialogOptions&) override { return openFile(); }
    std::optional<std::string> GetSaveFileName(const platform::FileDialogOptions&) override { return saveFile(); }
    // Reports success only when the help file exists, without opening anything.
    bool ShowHelp(const std::string& path) override { return std::filesystem::exists(path); }

    platform::QtDialogs qt;
    // Called with each message box's text before the box is shown, so the step log names the box.
    std::function<void(const std::string&)> onBox;
    std::function<std::optional<std::string>()> openFile;
    std::function<std::optional<std::string>()> saveFile;
};

}  // namespace

// The program as main() assembles it, on a manual clock, with the monkey's dialogs.
class Program {
public:
    // The declaration order matters: screen, timers and dialogs come before program_, so they
    // exist when RadcloneProgram takes them. form, controller and overlay come after it, so their
    // initializers read a constructed program.
    Program()
        : program_(RadcloneProgram::Desktop{dialogs, timers, screen, kData, nullptr}, {}),
          form(&program_.Window()),
          controller(&program_.Controller()),
          overlay(&program_.Overlay()) {
        // Message boxes get the main window as their owner, so they open over it and take the
        // focus from it.
        dialogs.qt.SetOwner(form);
    }
    // A fixed 1280 by 1024 screen, so layout does not depend on the machine the test runs on.
    platform::FixedScreen screen{1280, 1024};
    // Program timers fire only when Monkey::Advance moves this clock forward, so time passes only
    // at points the run chooses.
    platform::ManualTimerService timers;
    MonkeyDialogs dialogs;

private:
    RadcloneProgram program_;

public:
    TForm1* form;
    indMain* controller;
    cmcGTex* overlay;
};

// The generator is seeded from the options, so the same seed and step count replay the same
// inputs.
Monkey::Monkey(const Options& options) : o_(options), rng_(options.seed) {
    // A port that does not exist: clone commands fail at once with their message.
    ::setenv("RADCLONE_COM1", (o_.workDir + "/no-such-port").c_str(), 1);
    // The editor's caret does not blink, so that the screen and a fresh paint agree.
    QApplication::setCursorFlashTime(0);
    // The saved file only exists after a Save As succeeds; the open dialog offers it only from
    // then on.
    savePath_ = o_.workDir + "/saved.cln";
    brokenPath_ = o_.workDir + "/broken.cln";
    // A file with text that is not a clone image, so opening it exercises the program's failure
    // path.
    std::ofstream(brokenPath_) << "not a clone file\n";
    // guard_ is the context object of the rescue timer. Resetting it drops a pending shot, which
    // the destructor relies on.
    guard_ = std::make_unique<QObject>();
    p_ = std::make_unique<Program>();
    // Only the first 60 characters of the box text go into the log.
    p_->dialogs.onBox = [this](const std::string& text) { Note("box \"" + text.substr(0, 60) + "\""); };
    p_->dialogs.openFile = [this]() -> std::optional<std::string> {
        // The shipped images are opened as copies: a later Save writes into the copy, never into
        // the data the other tests read.
        const std::string files[] = {o_.workDir + "/Initial_Lmr.cln", o_.workDir + "/Initial_Pmr.cln", savePath_,
                                     brokenPath_};
        // Pick(5) gives 0 and 1 for the two shipped images, 2 for the saved file, 3 for the broken
        // file and 4 for cancel. For example, i == 2 before any save has written saved.cln also
        // cancels.
        int i = Pick(5);
        if (i == 4 || (i == 2 && !std::filesystem::exists(savePath_))) {
            Note("open: cancel");
            return std::nullopt;
        }
        // The copy is overwritten on every open, so each open of a shipped image starts from the
        // shipped bytes, not from an earlier save into the copy.
        if (i < 2) {
            const std::string name = std::filesystem::path(files[i]).filename().string();
            std::filesystem::copy_file(kData + name, files[i], std::filesystem::copy_options::overwrite_existing);
        }
        Note("open " + std::filesystem::path(files[i]).filename().string());
        return files[i];
    };
    // Cancels Save As 30 percent of the time; otherwise it always writes to the same saved.cln.
    p_->dialogs.saveFile = [this]() -> std::optional<std::string> {
        if (Chance(30)) {
            Note("save: cancel");
            return std::nullopt;
        }
        Note("save as saved.cln");
        return savePath_;
    };
    BuildActions();
}

// Order of teardown: detach from the crash handlers, cancel any pending rescue shot, destroy the
// program, then run the deferred deletes its widgets queued, so they go now instead of on some
// later event loop.
Monkey::~Monkey() {
    if (g_running == this) g_running = nullptr;
    guard_.reset();
    p_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ---------------------------------------------------------------------------------------------
// Input

QWidget* Monkey::KeyTarget() const {
    // Popup first, then modal window, then application focus, then the main window. The result
    // names the target in the log and receives the key when no window has the focus.
    if (QWidget* popup = QApplication::activePopupWidget()) return popup->focusWidget() ? popup->focusWidget() : popup;
    if (QWidget* modal = QApplication::activeModalWidget()) return modal->focusWidget() ? modal->focusWidget() : modal;
    if (QWidget* focus = QApplication::focusWidget()) return focus;
    return p_->form;
}

namespace {

// Modifiers are spelled in a fixed order, for example Ctrl and Shift with S give "Ctrl+Shift+S".
std::string KeyName(int key, int modifiers) {
    std::string s;
    if (modifiers & Qt::ControlModifier) s += "Ctrl+";
    if (modifiers & Qt::AltModifier) s += "Alt+";
    if (modifiers & Qt::ShiftModifier) s += "Shift+";
    return s + QKeySequence(key).toString().toStdString();
}

// Short names for the log. Widgets not listed fall back to their Qt class name.
std::string WidgetName(const QWidget* w) {
    if (!w) return "nothing";
    if (qobject_cast<const QMenu*>(w)) return "menu";
    if (dynamic_cast<const cuiGrid*>(w)) return "grid";
    if (qobject_cast<const QLineEdit*>(w)) return "editor";
    if (qobject_cast<const QTreeWidget*>(w)) return "tree";
    return w->metaObject()->className();
}

}  // namespace

// The note is written before the input, so a crash while the key is handled still shows what was
// sent.
void Monkey::Key(int key, int modifiers, const char* name) {
    QWidget* target = KeyTarget();
    Note((name ? std::string(name) : KeyName(key, modifiers)) + " to " + WidgetName(target));
    // Armed before the key goes in, because the key may open a menu or box whose exec() blocks
    // inside keyClick. Only the timer shot gets control back then.
    ArmRescue();
    // While inStep_ is set, Rescue may answer popup menus; outside a step it answers only message
    // boxes.
    inStep_ = true;
    // Through the window system's path, as a key from the keyboard comes: shortcuts, popups and
    // the focus decide where it goes.
    if (QWindow* window = QGuiApplication::focusWindow())
        QTest::keyClick(window, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
    else
        QTest::keyClick(target, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
    // Reached only once every loop the key opened has been left.
    inStep_ = false;
}

// Each character is a step of its own for the rescue, and events are processed between characters.
// A box one character opens is therefore answered before the next character goes in.
void Monkey::Type(const std::string& text) {
    Note("type \"" + text + "\"");
    for (char c : text) {
        ArmRescue();
        inStep_ = true;
        if (QWindow* window = QGuiApplication::focusWindow())
            QTest::keyClick(window, c);
        else
            QTest::keyClick(KeyTarget(), c);
        inStep_ = false;
        QApplication::processEvents();
    }
}

// The point is mapped from the widget to its top-level window and the click goes to that window. A
// widget whose top level has no native window gets the click directly, at the unmapped point.
void Monkey::ClickAt(QWidget* widget, int x, int y, int button, int modifiers, bool dbl) {
    ArmRescue();
    inStep_ = true;
    const auto b = static_cast<Qt::MouseButton>(button);
    const auto m = Qt::KeyboardModifiers(modifiers);
    // Through the window, as the mouse comes: an open popup closes on a click outside it.
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    const QPoint at = widget->mapTo(top, QPoint(x, y));
    // Without a native window only the single-click path exists here; dbl is ignored in that
    // branch.
    if (!window) {
        QTest::mouseClick(widget, b, m, QPoint(x, y));
    } else if (dbl) {
        QTest::mouseDClick(window, b, m, at);
    } else {
        QTest::mouseClick(window, b, m, at);
    }
    inStep_ = false;
}

// A point in a visible cell of the grid (sometimes anywhere in the viewport).
bool Monkey::RandomCell(cuiGrid* grid, int& x, int& y, int& col, int& row) {
    // Returns false when the viewport is under 2 pixels in width or height or the sheet has no
    // columns. Otherwise x and y are in viewport pixels, and col and row are the cell at that
    // point, or -1 for both when the point hits no cell.
    QWidget* vp = grid->viewport();
    cuiSheet& sheet = grid->Sheet();
    if (vp->width() < 2 || vp->height() < 2 || sheet.ColCount() == 0) return false;
    // 85 percent of the time it aims at a cell centre: fixed columns and rows plus the scrolled
    // range that is visible.
    if (Chance(85)) {
        std::vector<int32_t> cols, rows;
        for (int32_t c = 0; c < sheet.GridFixedCols(); ++c) cols.push_back(c);
        for (int32_t c = grid->LeftCol(); c < sheet.ColCount() && c < grid->LeftCol() + grid->VisibleCols(); ++c)
            cols.push_back(c);
        for (int32_t r = 0; r < sheet.GridFixedRows(); ++r) rows.push_back(r);
        for (int32_t r = grid->TopRow(); r < sheet.RowCount() && r < grid->TopRow() + grid->VisibleRows(); ++r)
            rows.push_back(r);
        if (cols.empty() || rows.empty()) return false;
        // Mostly cells that take the cursor.
        for (int tries = 0; tries < 8; ++tries) {
            col = cols[static_cast<size_t>(Pick(static_cast<int>(cols.size())))];
            row = rows[static_cast<size_t>(Pick(static_cast<int>(rows.size())))];
            if (sheet.CapsuleAt(col, row).IsSelectable()) break;
        }
        const platform::Box b = grid->CellRect(col, row);
        // The centre is clamped into the viewport, for example a cell half scrolled off the left
        // with centre x = -3 is clicked at x = 0.
        x = std::clamp((b.left + b.right) / 2, 0, vp->width() - 1);
        y = std::clamp((b.top + b.bottom) / 2, 0, vp->height() - 1);
    } else {
        x = Pick(vp->width());
        y = Pick(vp->height());
    }
    // The cell is looked up again from the point, so the logged cell is the one the click lands
    // on, not just the one drawn.
    if (!grid->CellAt(QPoint(x, y), col, row)) col = row = -1;
    return true;
}

void Monkey::ClickGrid(int button, int modifiers, bool dbl) {
    SheetView* view = p_->form->CurrentSheetView();
    // Without a sheet view the step sends Escape instead, which may close whatever covers the
    // sheet.
    if (!view) return Key(Qt::Key_Escape);
    int x, y, col, row;
    if (!RandomCell(view->Grid(), x, y, col, row)) return;
    // The label is chosen by precedence: right button, then double click, then any modifier.
    const char* what = button == Qt::RightButton ? "right-click"
                       : dbl                     ? "double-click"
                       : modifiers               ? "shift-click"
                                                 : "click";
    Note(std::string(what) + " cell " + std::to_string(col) + "," + std::to_string(row));
    ClickAt(view->Grid()->viewport(), x, y, button, modifiers, dbl);
}

// Presses at one random point, moves in 1 to 4 even pieces and releases at a second point. For
// example, with moves = 2 from (0,0) to (10,20), the moves go to (5,10) and then (10,20).
void Monkey::DragGrid() {
    SheetView* view = p_->form->CurrentSheetView();
    if (!view) return;
    cuiGrid* grid = view->Grid();
    int x0, y0, c0, r0, x1, y1, c1, r1;
    if (!RandomCell(grid, x0, y0, c0, r0) || !RandomCell(grid, x1, y1, c1, r1)) return;
    Note("drag " + std::to_string(c0) + "," + std::to_string(r0) + " to " + std::to_string(c1) + "," +
         std::to_string(r1));
    QWidget* vp = grid->viewport();
    QWindow* window = vp->window()->windowHandle();
    // Both points are drawn and logged before this check; without a native window the drag is
    // logged but not sent.
    if (!window) return;
    const QPoint from = vp->mapTo(vp->window(), QPoint(x0, y0)), to = vp->mapTo(vp->window(), QPoint(x1, y1));
    ArmRescue();
    inStep_ = true;
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    const int moves = 1 + Pick(4);
    for (int i = 1; i <= moves; ++i) {
        QTest::mouseMove(window, from + (to - from) * i / moves);
        // Events are processed after each move, so the grid sees every move on its own instead of
        // one merged move.
        QApplication::processEvents();
    }
    QTest::mouseRelease(window, Qt::LeftButton, {}, to);
    inStep_ = false;
}

void Monkey::ClickTree() {
    TreeView* tree = p_->form->Tree();
    if (!tree) return;
    std::vector<QTreeWidgetItem*> shown;
    // Walks every item, expanded or not, and keeps those whose row rectangle lies at least partly
    // in the viewport.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const QRect r = tree->visualItemRect(*it);
        if (r.isValid() && r.intersects(tree->viewport()->rect())) shown.push_back(*it);
    }
    if (shown.empty()) return;
    // The banks hold most of what a dealer edits: they are visited most.
    std::vector<QTreeWidgetItem*> banks;
    for (QTreeWidgetItem* i : shown)
        if (i->text(0).contains(QStringLiteral("Bank"))) banks.push_back(i);
    // When any shown item's text contains "Bank", half the time the pick is limited to those
    // items.
    if (!banks.empty() && Chance(50)) shown = banks;
    QTreeWidgetItem* item = shown[static_cast<size_t>(Pick(static_cast<int>(shown.size())))];
    const QRect r = tree->visualItemRect(item);
    const bool dbl = Chance(15);
    Note(std::string(dbl ? "double-click" : "click") + " tree \"" + item->text(0).toStdString() + "\"");
    // Clicks at most 40 pixels in from the row's left edge, which keeps the click on the item's
    // text rather than past its end.
    ClickAt(tree->viewport(), r.left() + std::min(40, r.width() / 2), r.center().y(), Qt::LeftButton, 0, dbl);
}

// A click into the open selection popup or bit-field dialog: a cell or one of its buttons.
void Monkey::ClickPopup() {
    // Without a visible popup this step falls back to a plain grid click.
    QWidget* popup = p_->form->PopupWindows()->Current();
    if (!popup || !popup->isVisible()) return ClickGrid(Qt::LeftButton, 0, false);
    const QList<QPushButton*> buttons = popup->findChildren<QPushButton*>();
    // Buttons are found anywhere in the popup's children. Each has an equal chance when this 30
    // percent branch is taken.
    if (!buttons.isEmpty() && Chance(30)) {
        QPushButton* b = buttons[Pick(static_cast<int>(buttons.size()))];
        Note("click button \"" + b->text().toStdString() + "\"");
        return ClickAt(b, b->width() / 2, b->height() / 2, Qt::LeftButton, 0);
    }
    auto* grid = popup->findChild<cuiGrid*>();
    // A popup with no grid is closed with Escape.
    if (!grid) return Key(Qt::Key_Escape);
    int x, y, col, row;
    if (!RandomCell(grid, x, y, col, row)) return;
    Note("click popup cell " + std::to_string(col) + "," + std::to_string(row));
    ClickAt(grid->viewport(), x, y, Qt::LeftButton, 0, Chance(20));
}

// Opens a menu of the menu bar as the user does: its mnemonic, or a click on its title.
void Monkey::OpenTopMenu() {
    // Only visible top-level entries that carry a menu can be chosen.
    std::vector<QAction*> tops;
    for (QAction* a : p_->form->menuBar()->actions())
        if (a->isVisible() && a->menu()) tops.push_back(a);
    if (tops.empty()) return;
    // The Edit menu carries the sheet's commands: it is chosen most.
    QAction* top = tops[static_cast<size_t>(Pick(static_cast<int>(tops.size())))];
    // Each entry whose text contains "&Edit" replaces the pick with 40 percent chance, so Edit is
    // chosen more often than its share.
    for (QAction* a : tops)
        if (Chance(40) && a->text().contains(QStringLiteral("&Edit"))) top = a;
    const QString text = top->text();
    const qsizetype amp = text.indexOf(QLatin1Char('&'));
    // The mnemonic is the character after the first ampersand, uppercased and sent with Alt, for
    // example "&Edit" gives Alt+E.
    if (amp >= 0 && amp + 1 < text.size() && Chance(60)) {
        const QChar c = text[amp + 1].toUpper();
        Key(Qt::Key_A + (c.unicode() - 'A'), Qt::AltModifier);
    } else {
        const QRect r = p_->form->menuBar()->actionGeometry(top);
        Note("click menu bar \"" + text.toStdString() + "\"");
        ClickAt(p_->form->menuBar(), r.center().x(), r.center().y(), Qt::LeftButton, 0);
    }
}

// Chooses in an open menu with the keyboard: a number of Downs (into submenus with Right), then
// Return; or Escape. Commands that end the program or print are left with Escape.
void Monkey::ChooseInMenu(QMenu* menu) {
    // Resolved once on the first call. Matching actions carry these labels in the x of their data
    // point.
    static const int32_t kAvoid[] = {ResolveLabel("CL_Menu_File_Exit"), ResolveLabel("CL_Menu_File_Print_Current"),
                                     ResolveLabel("CL_Menu_File_Print_All")};
    // The guarded pointer clears itself if a key press deletes the menu, which ends the loop below
    // instead of using a dead menu.
    QPointer<QMenu> m(menu);
    if (Chance(12)) {
        Note("Escape in menu");
        QTest::keyClick(menu, Qt::Key_Escape);
        return;
    }
    // Time may pass while keys go in (the menus are refilled then): nothing is held across.
    const int downs = 1 + Pick(std::max<int>(1, static_cast<int>(menu->actions().size())));
    for (int i = 0; i < downs && m; ++i) QTest::keyClick(m, Qt::Key_Down);
    if (!m) return;
    QPointer<QAction> active = m->activeAction();
    // When the highlighted item opens a submenu, Right opens it and the choice continues in the
    // submenu. If it did not open, the choice is made in this menu.
    if (active && active->menu()) {
        QPointer<QMenu> sub = active->menu();
        QTest::keyClick(m, Qt::Key_Right);
        QApplication::processEvents();
        if (sub && sub->isVisible()) return ChooseInMenu(sub);
    }
    if (!m) return;
    active = m->activeAction();
    // With no highlighted item, or one of the avoided commands, the menu is left with Escape
    // rather than Return.
    bool avoid = !active;
    if (active)
        for (int32_t label : kAvoid) avoid = avoid || active->data().toPoint().x() == label;
    Note(avoid ? std::string("Escape in menu")
               : "choose \"" + active->text().toStdString() + "\"" + (active->isEnabled() ? "" : " (disabled)"));
    QTest::keyClick(m, avoid ? Qt::Key_Escape : Qt::Key_Return);
}

// What blocks in a nested loop gets one input: a menu a choice, a message box an answer.
void Monkey::RunActionFor(QWidget* w) {
    // Menus go to ChooseInMenu, message boxes get a button, and any other widget gets Escape.
    if (auto* menu = qobject_cast<QMenu*>(w)) return ChooseInMenu(menu);
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
        const QList<QAbstractButton*> buttons = box->buttons();
        // A box without buttons, or 10 percent of the time, is dismissed with Escape.
        if (buttons.isEmpty() || Chance(10)) {
            Note("Escape in box");
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        QAbstractButton* b = buttons[Pick(static_cast<int>(buttons.size()))];
        Note("answer \"" + b->text().toStdString() + "\"");
        // The button is clicked directly, not through the window, because the box's own loop is
        // running and delivers it.
        QTest::mouseClick(b, Qt::LeftButton);
        return;
    }
    Note("Escape to " + WidgetName(w));
    QTest::keyClick(w, Qt::Key_Escape);
}

// At most one shot is pending. After guard_ is reset, nothing is armed again. The shot runs on
// Qt's real timer, not the manual clock, so it fires inside nested loops too.
void Monkey::ArmRescue() {
    if (rescueArmed_ || !guard_) return;
    rescueArmed_ = true;
    // The flag is cleared before Rescue runs, so Rescue can arm the next shot itself.
    QTimer::singleShot(1, guard_.get(), [this] {
        rescueArmed_ = false;
        Rescue();
    });
}

// Runs inside the nested loop of a popup menu's exec() or a message box, while the step that
// opened it is still on the stack. Time goes on meanwhile, as it does for a user who reads.
void Monkey::Rescue() {
    // Nothing is done once the program has been destroyed.
    if (!p_) return;
    // Only popup menus and message boxes hold the program in a loop of their own; selection
    // popups, dialogs opened without one and the menu bar's menus wait for the next steps. A
    // message box may come from the clock (a clone command failing), between steps.
    QWidget* w = QApplication::activePopupWidget();
    if (!w) w = QApplication::activeModalWidget();
    // A menu counts only during a step's input. A message box counts at any time. Anything else
    // leaves w empty.
    if (!(inStep_ && qobject_cast<QMenu*>(w)) && !qobject_cast<QMessageBox*>(w)) w = nullptr;
    // Keeps watching while the step runs: the next shot answers what opens later, or what this
    // answer opens in turn.
    ArmRescue();
    if (!w) return;
    // The depth cap bounds nesting: answering one box may open another, whose loop runs the next
    // shot inside this one.
    if (rescueDepth_ > 20) return;
    ++rescueDepth_;
    if (Chance(25)) {
        Note("time passes");
        // Advance ignores the call if the clock is already being moved, for example when a timer
        // fired by Advance opened this box.
        Advance(100);
    }
    // Looked up again, because the time that passed may have closed or replaced the window found
    // above.
    QWidget* still = QApplication::activePopupWidget();
    if (!still) still = QApplication::activeModalWidget();
    if ((inStep_ && qobject_cast<QMenu*>(still)) || qobject_cast<QMessageBox*>(still)) RunActionFor(still);
    --rescueDepth_;
}

// ---------------------------------------------------------------------------------------------
// The actions and their weights

void Monkey::BuildActions() {
    // Inputs for the Type action. Each has the same chance to be picked.
    static const char* const kTexts[] = {"146.52",
                                         "446.00625",
                                         "446.1",
                                         "150",
                                         "1",
                                         "799.99995",
                                         "146.00625",
                                         "999.99",
                                         "0",
                                         "-5",
                                         "12.5.3",
                                         "440",
                                         "ABC",
                                         "MONKEY",
                                         "%41%",
                                         "%%",
                                         "x",
                                         "100.0",
                                         "023",
                                         "754N",
                                         "88.5",
                                         "25",
                                         "12345678901234567890",
                                         "7",
                                         "Q"};
    // Builds an action that sends one fixed key with fixed modifiers; the key and modifiers are
    // captured by value.
    auto key = [this](int k, int m = 0) { return [this, k, m] { Key(k, m); }; };
    // Each entry is a name, a weight, whether it only navigates, and what it runs. The weights add
    // up to 113, so, for example, arrow is picked 14 times in 113. Arrow, page, click and tree are
    // the navigation entries, whose image changes Run reports.
    actions_ = {
        {"arrow", 14, true,
         [this] {
             static const int keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right};
             Key(keys[Pick(4)]);
         }},
        {"shift-arrow", 6, false,
         [this] {
             static const int keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right};
             Key(keys[Pick(4)], Qt::ShiftModifier);
         }},
        {"page", 3, true,
         [this] { Key(Chance(50) ? Qt::Key_PageUp : Qt::Key_PageDown, Chance(30) ? Qt::ShiftModifier : 0); }},
        {"enter", 8, false, key(Qt::Key_Return)},
        {"escape", 5, false, key(Qt::Key_Escape)},
        {"space", 3, false, key(Qt::Key_Space)},
        {"delete", 2, false, key(Qt::Key_Delete)},
        {"backspace", 2, false, key(Qt::Key_Backspace)},
        {"type", 9, false,
         [this] {
             Type(kTexts[Pick(static_cast<int>(std::size(kTexts)))]);
             // After typing: 60 percent Return, 20 percent Escape, and 20 percent the editor is
             // left open for the next step.
             const int end = Pick(10);
             if (end < 6)
                 Key(Qt::Key_Return);
             else if (end < 8)
                 Key(Qt::Key_Escape);
         }},
        {"copy", 2, false, key(Qt::Key_C, Qt::ControlModifier)},
        {"paste", 2, false, key(Qt::Key_V, Qt::ControlModifier)},
        {"ctrl+ins", 1, false, key(Qt::Key_Insert, Qt::ControlModifier)},
        {"shift+del", 2, false, key(Qt::Key_Delete, Qt::ShiftModifier)},
        {"ctrl+del", 1, false, key(Qt::Key_Delete, Qt::ControlModifier)},
        {"ctrl+up/down", 1, false, [this] { Key(Chance(50) ? Qt::Key_Up : Qt::Key_Down, Qt::ControlModifier); }},
        {"undo", 4, false, key(Qt::Key_Z, Qt::ControlModifier)},
        {"redo", 2, false,
         [this] {
             // Redo goes through either of its two shortcuts, half the time each.
             Chance(50) ? Key(Qt::Key_Y, Qt::ControlModifier) : Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
         }},
        {"menu key", 2, false, key(Qt::Key_Menu)},
        {"menu bar", 5, false, [this] { OpenTopMenu(); }},
        {"new", 1, false, key(Qt::Key_N, Qt::ControlModifier)},
        {"open", 1, false, key(Qt::Key_O, Qt::ControlModifier)},
        {"save as", 1, false, key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier)},
        {"click", 10, true, [this] { ClickGrid(Qt::LeftButton, 0, false); }},
        {"shift-click", 4, false, [this] { ClickGrid(Qt::LeftButton, Qt::ShiftModifier, false); }},
        {"double-click", 2, false, [this] { ClickGrid(Qt::LeftButton, 0, true); }},
        {"drag", 3, false, [this] { DragGrid(); }},
        {"right-click", 6, false, [this] { ClickGrid(Qt::RightButton, 0, false); }},
        {"tree", 7, true, [this] { ClickTree(); }},
        {"popup", 4, false, [this] { ClickPopup(); }},
    };
    // Run's weighted draw needs this sum to match the entries.
    totalWeight_ = 0;
    for (const Action& a : actions_) totalWeight_ += a.weight;
}

// ---------------------------------------------------------------------------------------------
// Time

void Monkey::Advance(int ms) {
    // Reentrant calls return at once, so a rescue inside a timer never moves the clock from within
    // its own advance.
    if (advancing_) return;
    advancing_ = true;
    // Moves in 10 ms ticks and processes events after each one, so timers fire in order with their
    // effects between them. A remainder rounds up, for example 25 ms gives three ticks, 30 ms in
    // all.
    for (int t = 0; t < ms; t += 10) {
        p_->timers.Advance(10);
        QApplication::processEvents();
    }
    advancing_ = false;
}

// Deferred deletes are flushed before and after the clock moves, so widgets closed by the step or
// by timers are gone before checks look at focus and popups.
void Monkey::Settle(int ms) {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Advance(ms);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// ---------------------------------------------------------------------------------------------
// Invariants

std::vector<uint8_t> Monkey::Image() const {
    // A copy of the current image's bytes, so later edits do not change it.
    cmcEeprom& im = p_->controller->CurrentImage();
    return std::vector<uint8_t>(im.Buffer(), im.Buffer() + im.GetSize());
}

// Nothing open over the main window: no menu, popup, dialog or in-place editor.
bool Monkey::Calm() const {
    // Menus and message boxes, then the selection popup, then the grid's in-place editor. Any one
    // of them makes the state not calm.
    if (QApplication::activePopupWidget() || QApplication::activeModalWidget()) return false;
    if (QWidget* w = p_->form->PopupWindows()->Current(); w && w->isVisible()) return false;
    SheetView* view = p_->form->CurrentSheetView();
    return !(view && view->Grid()->Editor()->isVisible());
}

void Monkey::Calm(int tries) {
    // Sends at most tries Escapes with a settle after each, and stops early once calm.
    for (int i = 0; i < tries && !Calm(); ++i) {
        Key(Qt::Key_Escape);
        Settle(20);
    }
}

namespace {

std::string Binding(const cmcCellCapsule& c) {
    // Cells without a label bind to nothing and get an empty string. Others give the label's name
    // with the index in brackets.
    if (c.label == kNoLabel) return "";
    return std::string(LabelName(c.label)) + "[" + std::to_string(c.index) + "]";
}

}  // namespace

// The shown sheet has the layout and values a sheet freshly laid out over the current image has.
std::string Monkey::CheckShownSheet() {
    // Returns an empty string when no sheet is open, or when all checks pass. Otherwise it returns
    // the first difference found.
    cuiSheet* shown = p_->controller->CurrentSheet();
    SheetView* view = p_->form->CurrentSheetView();
    if (!shown || !view) return "";
    datSheetEnv env = p_->controller->SheetEnv();
    env.events = nullptr;  // the fresh copy announces nothing to the shown one
    // Built from the same descriptor, overlay and measurer as the shown sheet, so any difference
    // comes from state the shown sheet kept.
    std::unique_ptr<cuiSheet> fresh = CreateSheet(shown->GetDescriptor(), *p_->overlay, p_->form->Measurer(), env);
    fresh->Build();
    const std::string where = "sheet " + shown->GetDescriptor() + ": ";
    // Sizes are compared first; the cell loop below assumes both sheets have the same size.
    if (fresh->RowCount() != shown->RowCount() || fresh->ColCount() != shown->ColCount())
        return where + "shows " + std::to_string(shown->RowCount()) + " rows x " + std::to_string(shown->ColCount()) +
               " columns, the image gives " + std::to_string(fresh->RowCount()) + " x " +
               std::to_string(fresh->ColCount());
    for (int32_t r = 0; r < shown->RowCount(); ++r) {
        for (int32_t c = 0; c < shown->ColCount(); ++c) {
            const std::string a = Binding(shown->CapsuleAt(c, r)), b = Binding(fresh->CapsuleAt(c, r));
            if (a != b)
                return where + "cell " + std::to_string(c) + "," + std::to_string(r) + " is " + a +
                       ", the image gives " + b;
            // Unbound cells are compared by their text. Bound cells are compared by the value text
            // read through their binding.
            if (a.empty()) {
                if (shown->CapsuleAt(c, r).CellText() != fresh->CapsuleAt(c, r).CellText())
                    return where + "cell " + std::to_string(c) + "," + std::to_string(r) + " reads \"" +
                           shown->CapsuleAt(c, r).CellText() + "\", the image gives \"" +
                           fresh->CapsuleAt(c, r).CellText() + "\"";
                continue;
            }
            const std::string va = CellValueText(*shown, c, r), vb = CellValueText(*fresh, c, r);
            if (va != vb)
                return where + "cell " + std::to_string(c) + "," + std::to_string(r) + " (" + a + ") shows \"" + va +
                       "\", the image gives \"" + vb + "\"";
        }
    }
    // The title is compared last, only once every cell agrees.
    if (QLabel* title = view->Title(); title && title->text().toStdString() != fresh->TitleText())
        return where + "title \"" + title->text().toStdString() + "\", the image gives \"" + fresh->TitleText() + "\"";
    return "";
}

// What the screen shows of the grid is what painting it now gives: nothing stays painted from
// an earlier image or layout.
std::string Monkey::CheckPainted() {
    SheetView* view = p_->form->CurrentSheetView();
    // Skipped when the sheet view or the main window is hidden, since nothing of the grid is on
    // the screen then.
    if (!view || !view->isVisible() || !p_->form->isVisible()) return "";
    cuiGrid* grid = view->Grid();
    // The highlight's colour follows the focus, which a popup or the menu bar may hold without
    // the grid being told; values are compared while the grid has the keyboard.
    if (!grid->hasFocus()) return "";
    QWidget* vp = grid->viewport();
    const QPoint at = vp->mapTo(p_->form, QPoint(0, 0));
    // What is on the screen now, cut to the viewport's place in the main window.
    const QImage screen = p_->form->screen()
                              ->grabWindow(p_->form->winId(), at.x(), at.y(), vp->width(), vp->height())
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32);
    // What the viewport paints when rendered again at this moment.
    const QImage fresh = vp->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // A failed grab or a size mismatch skips the check rather than reporting it.
    if (screen.isNull() || screen.size() != fresh.size()) return "";
    // MONKEY_SHOTS=DIR keeps both pictures of a difference for a look.
    auto keep = [&] {
        if (const char* dir = std::getenv("MONKEY_SHOTS"); dir && *dir) {
            // Files are named by seed and step, so pictures from different runs and steps do not
            // overwrite each other.
            const QString stem = QString::fromStdString(std::string(dir) + "/seed" + std::to_string(o_.seed) + "-step" +
                                                        std::to_string(step_));
            screen.save(stem + QStringLiteral("-screen.png"));
            fresh.save(stem + QStringLiteral("-fresh.png"));
        }
    };
    // Scans rows from top to bottom and reports only the first differing pixel.
    for (int y = 0; y < fresh.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(fresh.constScanLine(y));
        for (int x = 0; x < fresh.width(); ++x) {
            if (a[x] == b[x]) continue;
            keep();
            int32_t col = -1, row = -1;
            // CellAt leaves -1 in col and row when the pixel is outside every cell.
            grid->CellAt(QPoint(x, y), col, row);
            std::string cell = "outside the cells";
            if (col >= 0 && row >= 0) {
                cuiSheet& sheet = grid->Sheet();
                cell = "cell " + std::to_string(col) + "," + std::to_string(row) + " " +
                       Binding(sheet.CapsuleAt(col, row));
                if (sheet.CapsuleAt(col, row).label != kNoLabel)
                    cell += " (now \"" + CellValueText(sheet, col, row) + "\")";
            }
            return "sheet " + grid->Sheet().GetDescriptor() + ": the screen at (" + std::to_string(x) + "," +
                   std::to_string(y) + ") of the grid, " + cell + ", still shows an old painting";
        }
    }
    return "";
}

// Undo back to where the history starts gives the image it started from, byte for byte; redo
// brings back the image undo started from. The sheet follows both.
std::string Monkey::CheckUndoToStart() {
    // Up to six Escapes first. The check is skipped if something stays open, or if 60 or more
    // steps changed the image since the base, where the undo history may no longer reach the
    // start.
    Calm(6);
    if (!Calm() || changesSinceBase_ >= kUndoReach) return "";
    const std::vector<uint8_t> before = Image();
    int undone = 0;
    Note("checkpoint: undo to the start");
    // The count cap of 250 ends the loop even if CanUndo stays true.
    while (p_->controller->CanUndo() && undone < 250) {
        QTest::keyClick(p_->form, Qt::Key_Z, Qt::ControlModifier);
        Settle(20);
        ++undone;
        // Undo must not open anything; the first undo that leaves the state not calm is reported.
        if (!Calm()) return "undo " + std::to_string(undone) + " opened a window or editor";
    }
    Settle(300);
    const std::vector<uint8_t> now = Image();
    // Reports the first differing offset. A byte past the end of the shorter image reads 0, for
    // example an image one byte short at 0x0100 gives "0x0100 = 00".
    if (now != base_) {
        size_t i = 0;
        while (i < now.size() && i < base_.size() && now[i] == base_[i]) ++i;
        return "undo of " + std::to_string(undone) + " steps back to the start leaves 0x" +
               Hex(static_cast<int>(i), 4) + " = " + Hex(i < now.size() ? now[i] : 0, 2) + ", the start had " +
               Hex(i < base_.size() ? base_[i] : 0, 2);
    }
    if (std::string s = CheckShownSheet(); !s.empty()) return "after undo to the start: " + s;
    if (o_.checkScreen) {
        if (std::string s = CheckPainted(); !s.empty()) return "after undo to the start: " + s;
    }
    int redone = 0;
    // Redoes no more often than undo went back, so the image should come back to what it was
    // before the check.
    while (p_->controller->CanRedo() && redone < undone) {
        QTest::keyClick(p_->form, Qt::Key_Y, Qt::ControlModifier);
        Settle(20);
        ++redone;
    }
    Settle(300);
    // Compared with the image from before the undo, not with base_.
    if (Image() != before)
        return "redo of " + std::to_string(redone) + " steps after undo of " + std::to_string(undone) +
               " does not bring the image back";
    Note("redone");
    if (std::string s = CheckShownSheet(); !s.empty()) return "after redo: " + s;
    return "";
}

// ---------------------------------------------------------------------------------------------
// The run

void Monkey::Recover() {
    // Closes the current sheet and opens it again by its descriptor, so the view is built anew
    // from the image and earlier damage does not hide later findings.
    if (cuiSheet* sheet = p_->controller->CurrentSheet()) {
        const std::string descriptor = sheet->GetDescriptor();
        p_->controller->CloseSheet();
        p_->controller->OpenSheet(descriptor);
    }
    Settle(100);
}

// Notes within one step are joined with semicolons. With trace on, each is also printed at once
// with its step number.
void Monkey::Note(const std::string& text) {
    if (!current_.empty()) current_ += "; ";
    current_ += text;
    if (o_.trace) std::fprintf(stderr, "  [%d] %s\n", step_, text.c_str());
}

// MONKEY_STEPS is set to the current step, so the replay ends at the step that failed.
std::string Monkey::Recent() const {
    std::string s = "monkey seed " + std::to_string(o_.seed) + ", step " + std::to_string(step_) + " of " +
                    std::to_string(o_.steps) + "; replay: MONKEY_SEED=" + std::to_string(o_.seed) +
                    " MONKEY_STEPS=" + std::to_string(step_) + "\nlast steps:\n";
    for (const std::string& r : recent_) s += "  " + r + "\n";
    // Present only while a step is running, which is the case when a crash handler calls this.
    if (!current_.empty()) s += "  step " + std::to_string(step_) + ": " + current_ + "   <- running\n";
    return s;
}

void Monkey::Fail(int step, const std::string& what) {
    // Recent is built here; by then current_ has been cleared, so the report lists the finished
    // steps.
    findings_.push_back({step, what, Recent()});
    std::fprintf(stderr, "MONKEY: %s\n%s", what.c_str(), Recent().c_str());
}

namespace {

// Ends a run whose step does not come back (a modal loop nobody answers, an endless loop).
class Watchdog {
public:
    // Holds a reference to the step counter in Run. The counter is declared first there, so it
    // outlives this watchdog and its thread.
    explicit Watchdog(const std::atomic<int>& step) : step_(step), thread_([this] { Watch(); }) {}
    ~Watchdog() {
        // The destructor stops and joins the thread, so the thread never outlives the Run that
        // owns the counter.
        stop_ = true;
        thread_.join();
    }

private:
    void Watch() {
        const char* env = std::getenv("MONKEY_STALL_SECONDS");
        // MONKEY_STALL_SECONDS sets the limit when positive; any other value gives 90 seconds.
        const int limit = env && std::atoi(env) > 0 ? std::atoi(env) : 90;
        int seen = step_, still = 0;
        while (!stop_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (step_ != seen) {
                seen = step_;
                still = 0;
            } else if (++still > limit * 10) {
                std::fprintf(stderr, "MONKEY: step %d has not come back for %d s\n", seen, limit);
                // abort raises SIGABRT, which OnSignal catches during a run and uses to print the
                // recent steps.
                std::abort();
            }
        }
    }
    const std::atomic<int>& step_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace

std::vector<Finding> Monkey::Run() {
    g_running = this;
    std::atomic<int> progress{0};
    Watchdog watchdog(progress);
#ifdef MONKEY_HAVE_DEATH_CALLBACK
    __sanitizer_set_death_callback(OnDeath);
#endif
    // Both handlers stay installed after Run returns; with g_running cleared they then print
    // nothing and re-raise.
    std::signal(SIGSEGV, OnSignal);
    std::signal(SIGABRT, OnSignal);

    p_->form->show();
    p_->form->activateWindow();
    QApplication::setActiveWindow(p_->form);
    // The run starts only once the main window is active, so the first keys reach it.
    QTest::qWaitForWindowActive(p_->form);
    // Armed before settling, so a box the program opens while starting up is answered.
    ArmRescue();
    Settle(500);
    // The base is the image undo has to return to. It moves later whenever the undo history is
    // empty.
    base_ = Image();
    // An empty image never equals a real one, so the first step always checks the shown sheet.
    checkedImage_.clear();

    for (step_ = 1; step_ <= o_.steps; ++step_) {
        progress = step_;
        if (!p_->form->isVisible()) {
            Fail(step_, "the main window closed");
            break;
        }
        // Keep the program the active application, as a user at it has it.
        if (!QApplication::activePopupWidget() && !QApplication::activeModalWidget() &&
            QGuiApplication::focusWindow() != p_->form->windowHandle()) {
            p_->form->activateWindow();
            QApplication::setActiveWindow(p_->form);
        }
        const std::vector<uint8_t> before = Image();
        const bool calmBefore = Calm();
        const QWidget* focusBefore = QApplication::focusWidget();
        // A navigation action counts only from a calm state with the focus in the grid or tree.
        // From elsewhere, Return or arrow keys may edit legitimately.
        const bool navigable =
            calmBefore && (dynamic_cast<const cuiGrid*>(focusBefore) || qobject_cast<const QTreeWidget*>(focusBefore));
        // Weighted draw: for example, roll 25 passes arrow (14) to 11, shift-arrow (6) to 5, page
        // (3) to 2, and lands on enter (8).
        int roll = Pick(totalWeight_);
        const Action* action = &actions_.front();
        for (const Action& a : actions_) {
            if (roll < a.weight) {
                action = &a;
                break;
            }
            roll -= a.weight;
        }
        current_.clear();
        action->run();
        // 30 percent of the time 0 to 30 ms, otherwise 100 to 400 ms, so timers sometimes fire
        // before the state has settled.
        Settle(Chance(30) ? 10 * Pick(4) : 100 + 100 * Pick(4));
        recent_.push_back("step " + std::to_string(step_) + ": " + current_);
        if (recent_.size() > kRecentSteps) recent_.pop_front();
        const std::string done = current_;
        current_.clear();

        std::string broken;
        const std::vector<uint8_t> after = Image();
        if (action->navigation && navigable && after != before)
            broken = "the image changed on navigation (" + done + ")";
        if (after != before) ++changesSinceBase_;
        // With nothing to undo, the current image is the new start, for example after opening a
        // file.
        if (!p_->controller->CanUndo()) {
            base_ = after;
            changesSinceBase_ = 0;
        }
        const void* sheet = p_->controller->CurrentSheet();
        // The sheet is checked again only if the image or the current sheet changed since the last
        // check.
        if (broken.empty() && (after != checkedImage_ || sheet != checkedSheet_)) {
            broken = CheckShownSheet();
            checkedImage_ = after;
            checkedSheet_ = sheet;
        }
        // With a popup or dialog open the grid's highlight waits for the focus to come back.
        if (broken.empty() && o_.checkScreen && Calm()) broken = CheckPainted();
        // After a checkpoint the image is marked unchecked, because undo and redo passed through
        // other images.
        if (broken.empty() && o_.checkUndo && o_.checkpointEvery > 0 && step_ % o_.checkpointEvery == 0) {
            broken = CheckUndoToStart();
            recent_.push_back("step " + std::to_string(step_) + ": " + current_);
            current_.clear();
            checkedImage_.clear();
        }
        if (!broken.empty()) {
            // Going on, each kind of finding is told once, and the window is brought back to
            // what it should show so that later steps find new things.
            std::string kind;
            // Digits are removed to get the kind, so "cell 3,4 ..." and "cell 5,6 ..." count as
            // the same kind and only the first is reported.
            for (char c : broken)
                if (!std::isdigit(static_cast<unsigned char>(c))) kind += c;
            // Without keepGoing every finding is reported, and the run stops at it.
            if (reported_.insert(kind).second || !o_.keepGoing) Fail(step_, broken);
            if (!o_.keepGoing) break;
            Recover();
            checkedImage_.clear();
        }
    }
    // True only when the loop ran through all steps without breaking.
    if (step_ > o_.steps) {
        step_ = o_.steps;
        current_.clear();
        // Moves the counter past the last step, so the watchdog times the final check as a phase
        // of its own.
        progress = step_ + 1;
        if (!o_.checkUndo) {
        } else if (std::string s = CheckUndoToStart(); !s.empty()) {
            Fail(step_, "at the end: " + s);
        }
    }
    g_running = nullptr;
    return findings_;
}

// ---------------------------------------------------------------------------------------------

std::vector<uint64_t> SeedsFromEnvironment(const std::vector<uint64_t>& fallback) {
    // Comma-separated decimal seeds. Empty pieces are skipped, for example "1,,7" gives 1 and 7. A
    // piece that does not parse gives 0.
    const char* env = std::getenv("MONKEY_SEED");
    if (!env || !*env) return fallback;
    std::vector<uint64_t> seeds;
    std::string s(env);
    size_t at = 0;
    // at becomes one past the end after the last piece, which ends the loop.
    while (at <= s.size()) {
        size_t comma = s.find(',', at);
        if (comma == std::string::npos) comma = s.size();
        if (comma > at) seeds.push_back(std::strtoull(s.substr(at, comma - at).c_str(), nullptr, 10));
        at = comma + 1;
    }
    return seeds.empty() ? fallback : seeds;
}

int StepsFromEnvironment(int fallback) {
    const char* env = std::getenv("MONKEY_STEPS");
    // A missing, non-numeric, zero or negative value gives the fallback.
    const int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : fallback;
}

}  // namespace monkey
