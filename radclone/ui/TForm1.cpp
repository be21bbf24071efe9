/*
 * Implements the main window: a splitter with a tree panel and a sheet panel, a status line, the
 * menu bar and toolbar built from the controller's definitions, and the dialogs the controller
 * asks for. The controller builds the UI through BuildUi at the end of construction, then drives
 * ShowSheet, ShowTree and ShowMenus. Menu and toolbar clicks go back through the controller's
 * model codec, followed by a MenusReread event. Events from the event manager reach the static
 * OnEvent between the subscription in the constructor and the unsubscription in the destructor.
 * The window's bounds and the splitter width are read from the environment at start and written
 * back when a close is accepted.
 */
#include "radclone/ui/TForm1.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <optional>

#include "platform/Screen.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtFont.h"
#include "platform/qt/QtPrinters.h"
#include "radclone/app/cuiMain.h"
#include "radclone/core/cmcGTex.h"
#include "radclone/core/indEnviron.h"
#include "radclone/model/SheetFactory.h"
#include "radclone/sheet/CellNames.h"
#include "radclone/sheet/EventNumbers.h"
#include "radclone/sheet/FormFont.h"
#include "radclone/sheet/cmcEvMan.h"
#include "radclone/sheet/cuiMenu.h"
#include "radclone/sheet/cuiSheet.h"
#include "radclone/sheet/cuiTree.h"
#include "radclone/ui/CellPopupWindows.h"
#include "radclone/ui/CloneProgressWindow.h"
#include "radclone/ui/DebugWindows.h"
#include "radclone/ui/MainDialogs.h"
#include "radclone/ui/MenuFill.h"
#include "radclone/ui/PrintingWindow.h"
#include "radclone/ui/ProgramIcons.h"
#include "radclone/ui/SheetView.h"
#include "radclone/ui/TreeView.h"
#include "radclone/ui/cuiGrid.h"

using platform::ToQString;

namespace {

// A raised panel with a 2-pixel edge; both halves of the splitter use it.
QFrame* MakePanel(QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(2);
    return panel;
}

// Lines "keys<TAB>what they do" as a two-column table.
QLabel* MakeKeyHint(const std::string& text, QWidget* parent) {
    // Each cell is HTML-escaped, and a line without a tab gets an empty second cell, because
    // value(1) returns an empty string when there is none. For example, "Ctrl+O<TAB>Open" becomes
    // a row with Ctrl+O in bold and Open beside it.
    QString html = QStringLiteral("<table cellspacing=\"4\">");
    for (const QString& line : ToQString(text).split(QLatin1Char('\n'))) {
        QStringList cells = line.split(QLatin1Char('\t'));
        html += QStringLiteral("<tr><td><b>%1</b></td><td>&nbsp;&nbsp;%2</td></tr>")
                    .arg(cells.value(0).toHtmlEscaped(), cells.value(1).toHtmlEscaped());
    }
    auto* label = new QLabel(html + QStringLiteral("</table>"), parent);
    label->setTextFormat(Qt::RichText);
    return label;
}

}  // namespace

TForm1::TForm1(cuiMain& controller, indEnviron& environ, cmcGTex& overlay, cmcEvMan& events,
               const platform::Screen& screen, platform::Printers* printers)
    : controller_(controller),
      environ_(environ),
      overlay_(overlay),
      events_(events),
      screen_(screen),
      popups_(std::make_unique<CellPopupWindows>(overlay, measurer_, screen)),
      printers_(printers) {
    popups_->SetSegments(&controller_.Segments());
    // When no printers are given, the window makes and owns Qt ones, titled with the program name;
    // printers_ then points into ownPrinters_.
    if (!printers_) {
        auto own = std::make_unique<platform::QtPrinters>(overlay_.GetText("GI_Sys_AppTitle"));
        own->SetOwner(this);
        printers_ = own.get();
        ownPrinters_ = std::move(own);
    }
    SetCaption(overlay_.GetText("GI_Sys_AppTitle"));
    setFont(platform::ToQFont(FormFont(overlay_)));
    // Placed before BuildPanels, because the splitter's starting sizes are computed from width().
    PlaceWindow(screen);
    setMinimumSize(400, 200);
    setWindowIcon(programicons::ApplicationIcon());
    BuildPanels();
    AddCommands();
    events_.Subscribe(&TForm1::OnEvent, this);
    // BuildUi runs last, because the controller calls back into a window whose panels, commands
    // and subscription must already exist.
    controller_.BuildUi(*this);
}

TForm1::~TForm1() {
    // Set first, so that any ShowSheet call from here on deletes the old view directly instead of
    // through deleteLater.
    closing_ = true;
    controller_.DetachView();
    events_.Unsubscribe(&TForm1::OnEvent, this);
}

CellPopups* TForm1::Popups() {
    return popups_.get();
}

void TForm1::ShowSheet(cuiSheet* sheet) {
    // Cell popups belong to the old sheet, so they close before anything else changes.
    popups_->CloseAll();
    if (sheetView_ && closing_) {
        delete sheetView_;
    } else if (sheetView_) {
        // A handler of the old grid may be running further up the stack (the sheet changed while
        // its menu or a question was open): it goes from the event loop, after that handler.
        sheetView_->hide();
        sheetView_->deleteLater();
        // Remembered so that RetireSheet can hand this view the closed sheet; the sheet is then
        // freed with the view when the event loop deletes it.
        retiring_ = sheetView_;
    }
    sheetView_ = nullptr;
    if (!sheet) {
        // On the next turn of the loop: a sheet that follows at once (as at start-up) needs no hint.
        QTimer::singleShot(0, this, [this] {
            if (!sheetView_) ShowKeyHint();
        });
        return;
    }
    if (keyHint_) keyHint_->hide();
    // The tree icons are rendered once, at the window's device pixel ratio, and reused by every
    // later sheet view.
    if (sheetImages_.empty()) {
        for (int i = 0; i < programicons::kTreeImages; ++i)
            sheetImages_.push_back(programicons::TreeIcon(i).pixmap(QSize(16, 16), devicePixelRatioF()));
    }
    sheet->SetLendsMenu(true);
    sheetView_ = new SheetView(*sheet, &sheetImages_, sheetPanel_);
    // Added with stretch 1 so the view fills the panel beside the hidden key hint.
    static_cast<QVBoxLayout*>(sheetPanel_->layout())->addWidget(sheetView_, 1);
    sheetView_->Grid()->setFocus(Qt::OtherFocusReason);
}

void TForm1::RetireSheet(std::unique_ptr<cuiSheet> sheet) {
    // Only the view retired by the latest ShowSheet takes the sheet; when there is none, the sheet
    // is freed here. retiring_ is cleared either way, so a second call frees its sheet at once.
    if (retiring_) retiring_->Adopt(std::move(sheet));
    retiring_ = nullptr;
}

// While no sheet is shown, the panel tells what can be done from the keyboard. Made when first
// needed: laying out its rich text cost a fifth of the start-up, and a sheet shows at start.
void TForm1::ShowKeyHint() {
    if (!keyHint_) {
        keyHint_ = MakeKeyHint(overlay_.GetRecordText("GI_Form_Main_Hint"), sheetPanel_);
        // Inserted at index 0 and centred, ahead of any sheet view added later.
        static_cast<QVBoxLayout*>(sheetPanel_->layout())->insertWidget(0, keyHint_, 0, Qt::AlignCenter);
    }
    keyHint_->show();
}

void TForm1::FocusAfterOpen(bool grid) {
    // The grid gets the focus when asked for, or when there is no tree, but only if it is enabled;
    // otherwise the tree gets it, if there is one.
    if (sheetView_ && (grid || !treeView_) && sheetView_->Grid()->isEnabled())
        sheetView_->Grid()->setFocus(Qt::OtherFocusReason);
    else if (treeView_)
        treeView_->setFocus(Qt::OtherFocusReason);
}

bool TForm1::TreeHasFocus() const {
    return treeView_ && treeView_->hasFocus();
}

void TForm1::ShowTree(cuiTree* tree) {
    // The old tree view is deleted at once, unlike the deferred deletion of sheet views.
    delete treeView_;
    treeView_ = nullptr;
    if (!tree) return;
    treeView_ = new TreeView(
        *tree,
        [this] {
            // The callback runs the controller's data check and discards the error and warning
            // counts.
            int errors = 0, warnings = 0;
            controller_.CheckData(errors, warnings);
        },
        treePanel_);
    treePanel_->layout()->addWidget(treeView_);
}

// ---------------------------------------------------------------------------------------------
// Main menu and toolbar: built from the controller's definitions, states from the field codec.

void TForm1::ShowMenus(cuiMenu& menu, cuiToolBar& toolBar) {
    // Only pointers to the definitions are kept, so they must outlive their use here: every
    // refresh and click goes through them.
    menu_ = &menu;
    toolBarDef_ = &toolBar;
    menuBar()->clear();
    topMenus_.clear();
    for (size_t i = 0; i < menu.Items().size(); ++i) {
        QMenu* top = menuBar()->addMenu(ToQString(menu.Items()[i].caption));
        topMenus_.push_back(top);
        // Just before each top-level menu opens, all states are refreshed and that menu is
        // refilled, with i captured by value.
        connect(top, &QMenu::aboutToShow, this, [this, i] {
            RefreshMenus();
            RefillMenu(static_cast<int>(i));
        });
    }
    toolBar_ = addToolBar(QString());
    toolBar_->setObjectName(QStringLiteral("MainToolBar"));
    toolBar_->setMovable(false);
    toolBar_->setIconSize(QSize(16, 16));
    // The toolbar is fixed, and its view action is disabled so the context menu cannot hide it;
    // RefreshToolBar sets its visibility from the environment instead.
    toolBar_->toggleViewAction()->setEnabled(false);
    for (cuiToolBar::Button& button : toolBar.Buttons()) {
        if (button.kind != cuiToolBar::Button::kButton) {
            if (button.kind == cuiToolBar::Button::kSeparator) toolBar_->addSeparator();
            // A null slot for each separator or other non-button entry keeps buttons_
            // index-aligned with the definition's Buttons(), which RefreshToolBar relies on.
            buttons_.push_back(nullptr);
            continue;
        }
        QAction* action = toolBar_->addAction(programicons::ToolIcon(button.image), ToQString(button.hint));
        action->setToolTip(ToQString(button.hint));
        // The captured pointer refers into the definition's button list, which must stay in place
        // while the action exists.
        const cuiToolBar::Button* pressed = &button;
        connect(action, &QAction::triggered, this, [this, pressed] {
            toolBarDef_->Click(*pressed, controller_.ModelCodec(), toolBarDef_);
            events_.SendEvent(EvNo::MenusReread);
            RefreshToolBar();
        });
        buttons_.push_back(action);
    }
    RefreshMenus();
    RefreshToolBar();
}

QMenu* TForm1::TopMenu(int index) const {
    // Any out-of-range index, negative ones included, gives null.
    return index >= 0 && index < static_cast<int>(topMenus_.size()) ? topMenus_[static_cast<size_t>(index)] : nullptr;
}

void TForm1::RefreshMenus() {
    if (!menu_) return;
    const cuiSheet* sheet = controller_.CurrentSheet();
    // The capsule of the current cell is the context for the refresh; with no sheet there is no
    // context.
    const cmcCellCapsule* context = sheet ? &sheet->CapsuleAt(sheet->Col(), sheet->Row()) : nullptr;
    menu_->Refresh(controller_.ModelCodec(), menu_, context);
    for (size_t i = 0; i < topMenus_.size(); ++i) {
        // A hidden top-level item (the Debug menu outside maker mode) leaves the menu bar.
        topMenus_[i]->menuAction()->setVisible(menu_->Items()[i].visible);
        RefillMenu(static_cast<int>(i));
    }
}

void TForm1::RefillMenu(int index) {
    QMenu* top = TopMenu(index);
    if (!top || !menu_) return;
    // The action being triggered may be among those replaced: they go on the next turn of the loop.
    for (QAction* a : top->actions()) {
        top->removeAction(a);
        if (a->menu()) a->menu()->deleteLater();
        // Only actions owned by the menu are deleted; shared actions such as undo_ and redo_
        // belong to the window and are only removed.
        if (a->parent() == top) a->deleteLater();
    }
    cuiMenu::Item& item = menu_->Items()[static_cast<size_t>(index)];
    // Only the Edit top-level item is filled with lent set, and only it gets Undo and Redo
    // appended.
    const bool lent = item.capsule && item.capsule->label == ResolveLabel("CL_Menu_Edit_Top");
    FillMenu(
        top, *menu_, item.children,
        [this](const cuiMenu::Item& chosen) {
            // A copy: the command may lay the sheet out again while it runs.
            const cuiSheet* sheet = controller_.CurrentSheet();
            std::optional<cmcCellCapsule> context;
            if (sheet) context = sheet->CapsuleAt(sheet->Col(), sheet->Row());
            menu_->Click(chosen, controller_.ModelCodec(), menu_, context ? &*context : nullptr);
            events_.SendEvent(EvNo::MenusReread);
            RefreshToolBar();
        },
        lent);
    if (lent && undo_) {
        // Always enabled: their keys act through the same actions, and an empty history does nothing.
        top->addSeparator();
        top->addAction(undo_);
        top->addAction(redo_);
    }
}

void TForm1::RefreshToolBar() {
    if (!toolBarDef_ || !toolBar_) return;
    toolBarDef_->Refresh(controller_.ModelCodec(), toolBarDef_);
    auto& defs = toolBarDef_->Buttons();
    // Walks both lists up to the shorter of the two, skipping the null slots left for separators.
    for (size_t i = 0; i < defs.size() && i < buttons_.size(); ++i) {
        if (!buttons_[i]) continue;
        buttons_[i]->setCheckable(defs[i].checkable);
        buttons_[i]->setChecked(defs[i].pressed);
        buttons_[i]->setEnabled(defs[i].enabled);
    }
    toolBar_->setVisible(environ_.ToolbarVisible());
}

// ---------------------------------------------------------------------------------------------
// Dialogs of the main window: they are modal but do not block, and free themselves when closed.

void TForm1::ShowAbout() {
    // Each key typed into the about box is passed to the controller one character at a time.
    auto* box = new AboutBox(
        overlay_, [this](char c) { controller_.KeyTyped(c); }, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void TForm1::ShowPortDialog() {
    auto* dialog = new PortDialog(overlay_, controller_.Dialogs(), environ_.ComPort(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        // Only an accepted dialog stores its port and asks for the menus and toolbar to be
        // refreshed.
        environ_.SetComPort(dialog->Port());
        events_.SendEvent(EvNo::RefreshMenusToolbar);
    });
    dialog->open();
}

void TForm1::ShowInformation(const std::string& caption, const std::string& recordBase) {
    // The sheet environment is prepared before the sheet is made, and the dialog takes ownership
    // of the built sheet.
    controller_.PrepareSheetEnv();
    std::unique_ptr<cuiSheet> sheet = CreateSheet(recordBase, overlay_, measurer_, controller_.SheetEnv());
    sheet->Build();
    auto* dialog =
        new cuiInformation(std::move(sheet), caption, overlay_.GetText("GI_AppInd_Button_OkCancel", 0), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void TForm1::ShowDebugText() {
    auto* window = new cuiDebugWin(events_, this);
    window->show();
}

void TForm1::ShowEepromWindow() {
    auto* window = new cuiEeDebugWin(controller_, overlay_, measurer_, screen_.Height(), this);
    window->show();
}

void TForm1::ShowCompare(const std::vector<std::string>& lines) {
    // The comparison window is laid over the tree panel, in global screen coordinates.
    const QRect over(treePanel_->mapToGlobal(QPoint(0, 0)), treePanel_->size());
    auto* window = new DebugCompareWindow(lines, over, this);
    window->open();
}

// ---------------------------------------------------------------------------------------------
// Printing

void TForm1::ShowPrintingWindow(const std::string& caption, const std::string& label, const std::string& button,
                                std::function<void()> cancel) {
    // There is at most one printing window; an earlier one is deleted first.
    ClosePrintingWindow();
    printingWindow_ = new PrintingWindow(this, caption, label, button, std::move(cancel));
    printingWindow_->show();
    printingWindow_->activateWindow();
    // A short while for the window to paint before the printing takes the thread.
    QElapsedTimer waited;
    waited.start();
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    } while (waited.elapsed() < 10);
}

void TForm1::ServePrintingWindow() {
    // Lets the printing window handle its pending events in the middle of printing; does nothing
    // when none is open.
    if (printingWindow_) QApplication::processEvents(QEventLoop::AllEvents);
}

void TForm1::ClosePrintingWindow() {
    delete printingWindow_;
    printingWindow_ = nullptr;
}

// The stored bounds, pulled back onto the desktop's work area when they lie off it.
void TForm1::PlaceWindow(const platform::Screen& screen) {
    platform::Rect work = screen.WorkArea();
    int left = environ_.Left(), top = environ_.Top(), width = environ_.Width(), height = environ_.Height();
    // For example, with a work area whose right edge is 1920, a stored left of 3000 becomes 1904,
    // leaving 16 pixels on screen. A 500-wide window at left -600 moves to -484, so its right 16
    // pixels show. The size is at least 400 by 200.
    if (left > work.Right() - 16) left = work.Right() - 16;
    if (top > work.Bottom() - 16) top = work.Bottom() - 16;
    if (left + width < work.left + 16) left = work.left - width + 16;
    if (top < work.top) top = work.top;
    setGeometry(left, top, std::max(width, 400), std::max(height, 200));
}

void TForm1::BuildPanels() {
    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setHandleWidth(kSplitterWidth);
    splitter_->setChildrenCollapsible(false);
    splitter_->setOpaqueResize(true);
    treePanel_ = MakePanel(splitter_);
    treePanel_->setMinimumWidth(kSplitterMinimum);
    auto* treeLayout = new QVBoxLayout(treePanel_);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    sheetPanel_ = MakePanel(splitter_);
    auto* layout = new QVBoxLayout(sheetPanel_);
    layout->setContentsMargins(0, 0, 0, 0);
    splitter_->addWidget(treePanel_);
    splitter_->addWidget(sheetPanel_);
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    // The stored splitter width is used only when it is above kSplitterMinimum; the sheet panel
    // gets the rest of the window width, never less than 1.
    int treeWidth = environ_.SplitterV() > kSplitterMinimum ? environ_.SplitterV() : kSplitterMinimum;
    splitter_->setSizes({treeWidth, std::max(width() - treeWidth - kSplitterWidth, 1)});
    setCentralWidget(splitter_);

    messagePanel_ = new QLabel(this);
    messagePanel_->setMinimumWidth(100);
    messagePanel_->setAutoFillBackground(true);
    statusBar()->addWidget(messagePanel_, 1);  // the bar has its size grip by default
}

// Undo and Redo: window keys, and the last items of the Edit menu.
void TForm1::AddCommands() {
    // Each action is added to the window with a window-wide shortcut, so its keys work wherever
    // the focus is; RefillMenu reuses the same objects in the Edit menu.
    auto add = [this](const std::string& caption, QList<QKeySequence> keys, auto&& run) {
        auto* action = new QAction(platform::ToQString(caption), this);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        action->setShortcutVisibleInContextMenu(true);
        connect(action, &QAction::triggered, this, run);
        addAction(action);
        return action;
    };
    undo_ = add(overlay_.GetText("GI_Menu_Edit_History", 0), {QKeySequence(Qt::CTRL | Qt::Key_Z)},
                [this] { controller_.Undo(); });
    // Redo answers to both Ctrl+Y and Ctrl+Shift+Z.
    redo_ = add(overlay_.GetText("GI_Menu_Edit_History", 1),
                {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
                [this] { controller_.Redo(); });
}

void TForm1::SetCaption(const std::string& caption) {
    // The caption holds the file's name, which is UTF-8; "[*]" is where Qt marks unsaved changes.
    setWindowTitle(QStringLiteral("[*]") + platform::MessageToQString(caption));
    // The application name is set to the same caption.
    QApplication::setApplicationName(platform::MessageToQString(caption));
}

void TForm1::SetModified(bool modified) {
    setWindowModified(modified);
}

void TForm1::SetBusy(bool busy) {
    // Calls must come in pairs: Qt keeps a stack of override cursors, so each busy=true pushes one
    // and each busy=false pops one.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TForm1::ShowWindow() {
    show();
}

void TForm1::ShowMakerPanel(const std::string& text) {
    // Made only once; later calls keep the first text.
    if (makerPanel_) return;
    makerPanel_ = new QLabel(ToQString(text), this);
    makerPanel_->setAlignment(Qt::AlignCenter);
    makerPanel_->setAutoFillBackground(true);
    QPalette p = makerPanel_->palette();
    p.setColor(QPalette::Window, QColor(128, 0, 0));
    p.setColor(QPalette::WindowText, Qt::white);
    makerPanel_->setPalette(p);
    QFontMetrics metrics(makerPanel_->font());
    // The width is the text's advance plus the width of "XX" as padding.
    makerPanel_->setFixedWidth(metrics.horizontalAdvance(makerPanel_->text()) +
                               metrics.horizontalAdvance(QStringLiteral("XX")));
    statusBar()->addPermanentWidget(makerPanel_);
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The caption is reread from the controller each time the window is shown.
    SetCaption(controller_.Caption());
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Once a close has been accepted, later close events pass without asking the controller again.
    if (closed_) {
        event->accept();
        return;
    }
    if (!controller_.CloseQuery()) {
        event->ignore();
        return;
    }
    // The normal bounds are stored even when the window is maximised or minimised, together with
    // the tree panel's width, before the controller is told it closed.
    QRect r = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    environ_.SetBounds(r.left(), r.top(), r.width(), r.height());
    environ_.SetSplitterV(treePanel_->width());
    controller_.Closed();
    closed_ = true;
    event->accept();
}

void TForm1::OnEvent(void* context, const cmcEvent& event) {
    // context is the window that the constructor passed to Subscribe.
    auto* self = static_cast<TForm1*>(context);
    switch (event.type) {
        case EvNo::ClosePopups:
            self->popups_->CloseAll();
            break;
        case EvNo::StatusText:
            self->ShowStatus(event);
            break;
        case EvNo::MenusReread:
            // A menu item being chosen returns the focus to the sheet, whose refresh comes here
            // before the item's action runs: rebuilding now would drop the choice. Menus are
            // refreshed again whenever they open.
            QMetaObject::invokeMethod(
                self, [self] { self->RefreshMenus(); }, Qt::QueuedConnection);
            break;
        case EvNo::ToolbarReread:
            self->RefreshToolBar();
            break;
        default:
            break;
    }
}

// The status line: text with its colours, as the sheets and commands send it.
void TForm1::ShowStatus(const cmcEvent& event) {
    QPalette p = messagePanel_->palette();
    // The values hold colours as 0x00BBGGRR, with red in the low byte; for example, 0x0000FF gives
    // QColor(255, 0, 0).
    auto colour = [](intptr_t bgr) {
        return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                      static_cast<int>((bgr >> 16) & 0xFF));
    };
    // System colours (0x80000000 + index) keep the palette's own.
    if ((event.value1 & 0xFF000000) == 0) p.setColor(QPalette::WindowText, colour(event.value1));
    if ((event.value2 & 0xFF000000) == 0) p.setColor(QPalette::Window, colour(event.value2));
    messagePanel_->setPalette(p);
    messagePanel_->setText(ToQString(std::string(event.Text())));
}

CloneProgressView* TForm1::CloneProgress() {
    // Made on the first request as a child of the window; later calls return the same one.
    if (!cloneProgress_)
        cloneProgress_ = new CloneProgressWindow(
            {overlay_.GetText("GI_Progress_Texts", 0), overlay_.GetText("GI_Progress_Texts", 7)}, this);
    return cloneProgress_;
}
