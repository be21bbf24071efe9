/*
 * Declares the Qt main window that carries out MainView for the controller: it builds the tree
 * panel, sheet panel, status labels, menus and tool bar, and shows sheets, the tree, dialogs and
 * progress windows when the controller asks. It keeps references to the controller, environment,
 * overlay, event manager and screen for its whole life, so all five must outlive it. Raw widget
 * pointers start as nullptr and point at widgets the window itself creates. Popup windows and an
 * optional printer set of its own are held by unique pointers. Events from the event manager
 * arrive through a static callback that takes a context pointer.
 */
#pragma once

#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <memory>
#include <vector>

#include "platform/qt/QtCanvas.h"
#include "radclone/app/MainView.h"
#include "radclone/sheet/cmcEvent.h"

// Forward declarations let the header name these types by pointer or reference without including
// their headers.
class CloneProgressWindow;
class PrintingWindow;
class SheetView;
class CellPopupWindows;
class QFrame;
class QLabel;
class QSplitter;
class QToolBar;
class QMenu;
class TreeView;
class cuiMenu;
class cuiToolBar;
class cuiTree;
class cmcEvMan;
class cmcGTex;
class cuiMain;
class indEnviron;
namespace platform {
class Printers;
class Screen;
}  // namespace platform

// The main window: tree panel on the left, sheet panel on the right, status bar below. It
// forwards commands to the controller and shows what the controller says.
class TForm1 final : public QMainWindow, public MainView {
public:
    // printers: the desktop's (Qt's own when none is given).
    TForm1(cuiMain& controller, indEnviron& environ, cmcGTex& overlay, cmcEvMan& events, const platform::Screen& screen,
           platform::Printers* printers = nullptr);
    // Declared here and defined out of line, so that the unique_ptr of the forward-declared
    // CellPopupWindows is destroyed where that type is complete.
    ~TForm1() override;

    void SetCaption(const std::string& caption) override;
    void SetModified(bool modified) override;
    void SetBusy(bool busy) override;
    // IsShown and CloseWindow map straight to QWidget's isVisible and close; close goes through
    // closeEvent like any other close.
    bool IsShown() const override { return isVisible(); }
    void ShowWindow() override;
    void CloseWindow() override { close(); }
    void ShowMakerPanel(const std::string& text) override;
    CloneProgressView* CloneProgress() override;
    // The concrete widget behind CloneProgress, or nullptr while none has been made.
    CloneProgressWindow* CloneProgressWidget() const { return cloneProgress_; }
    void ShowSheet(cuiSheet* sheet) override;
    // Takes ownership of the sheet being given up.
    void RetireSheet(std::unique_ptr<cuiSheet> sheet) override;
    // measurer_ is a member, so the reference stays valid as long as the window does.
    const platform::TextMeasurer& Measurer() const override { return measurer_; }
    CellPopups* Popups() override;
    // The window keeps ownership; the pointer is valid while the window lives.
    CellPopupWindows* PopupWindows() const { return popups_.get(); }
    void ShowMenus(cuiMenu& menu, cuiToolBar& toolBar) override;
    void ShowTree(cuiTree* tree) override;
    bool TreeHasFocus() const override;
    void FocusAfterOpen(bool grid) override;
    void ShowAbout() override;
    void ShowPortDialog() override;
    void ShowInformation(const std::string& caption, const std::string& recordBase) override;
    void ShowDebugText() override;
    void ShowEepromWindow() override;
    void ShowCompare(const std::vector<std::string>& lines) override;
    // Returns either the printer set given to the constructor or, when it got nullptr, the
    // window's own.
    platform::Printers* Printers() override { return printers_; }
    void ShowPrintingWindow(const std::string& caption, const std::string& label, const std::string& button,
                            std::function<void()> cancel) override;
    void ServePrintingWindow() override;
    void ClosePrintingWindow() override;
    PrintingWindow* PrintingWidget() const { return printingWindow_; }
    TreeView* Tree() const { return treeView_; }
    QToolBar* ToolBar() const { return toolBar_; }
    // The Qt menu of a top-level item of the main menu, by position.
    QMenu* TopMenu(int index) const;
    // The panel of the shown sheet, or nullptr.
    SheetView* CurrentSheetView() const { return sheetView_; }

    QFrame* TreePanel() const { return treePanel_; }
    QFrame* SheetPanel() const { return sheetPanel_; }
    QSplitter* Splitter() const { return splitter_; }
    QLabel* MessagePanel() const { return messagePanel_; }
    QLabel* MakerPanel() const { return makerPanel_; }

    static constexpr int kSplitterWidth = 3;
    static constexpr int kSplitterMinimum = 8;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void PlaceWindow(const platform::Screen& screen);
    void BuildPanels();
    void ShowKeyHint();
    void AddCommands();
    // Static, with a void* context and the event, which is the shape a plain function-pointer
    // callback needs.
    static void OnEvent(void* context, const cmcEvent& event);
    void ShowStatus(const cmcEvent& event);
    void RefreshMenus();
    void RefillMenu(int index);
    void RefreshToolBar();

    // References, not pointers: these objects are never null and are not owned by the window.
    cuiMain& controller_;
    indEnviron& environ_;
    cmcGTex& overlay_;
    cmcEvMan& events_;
    const platform::Screen& screen_;
    // Child widgets created by the window; Qt's parent-child ownership deletes them with it.
    QSplitter* splitter_ = nullptr;
    QFrame* treePanel_ = nullptr;
    QFrame* sheetPanel_ = nullptr;
    QLabel* messagePanel_ = nullptr;
    QLabel* makerPanel_ = nullptr;
    CloneProgressWindow* cloneProgress_ = nullptr;
    QWidget* keyHint_ = nullptr;
    TreeView* treeView_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    cuiMenu* menu_ = nullptr;
    cuiToolBar* toolBarDef_ = nullptr;
    std::vector<QMenu*> topMenus_;
    std::vector<QAction*> buttons_;
    SheetView* sheetView_ = nullptr;
    // QPointer turns into null by itself if the view is deleted elsewhere, so testing it shows
    // whether the view still exists.
    QPointer<SheetView> retiring_;  // the view ShowSheet just let go, until its sheet comes
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    bool closing_ = false;
    // The tree images at the sheet's scale; the grid draws marks 8 and 9 from them.
    std::vector<QPixmap> sheetImages_;
    platform::QtTextMeasurer measurer_;
    std::unique_ptr<CellPopupWindows> popups_;
    // Filled only when the constructor gets no printer set; printers_ then points into it.
    std::unique_ptr<platform::Printers> ownPrinters_;
    platform::Printers* printers_ = nullptr;
    PrintingWindow* printingWindow_ = nullptr;
    bool closed_ = false;
};
