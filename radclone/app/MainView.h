#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/TextMeasurer.h"

class CellPopups;
class cuiMenu;
class cuiToolBar;
class cuiTree;
class CloneProgressView;
class cuiSheet;
namespace platform {
class Printers;
}  // namespace platform

// What the main controller asks of the main window. The Qt window implements it; tests can
// use the real window offscreen.
class MainView {
public:
    virtual ~MainView() = default;
    // Window caption and application title.
    virtual void SetCaption(const std::string& caption) = 0;
    // Whether the caption marks unsaved changes.
    virtual void SetModified(bool modified) { (void)modified; }
    // The busy cursor while a file is read or written.
    virtual void SetBusy(bool busy) = 0;
    virtual bool IsShown() const = 0;
    virtual void ShowWindow() = 0;
    // Closes the window as the user would (the close query runs).
    virtual void CloseWindow() = 0;
    // Inserts the maker-mode panel before the last status panel.
    virtual void ShowMakerPanel(const std::string& text) = 0;
    // The progress window of clone reads and writes; none when the view has no such window.
    virtual CloneProgressView* CloneProgress() { return nullptr; }
    // Shows a built sheet in the sheet panel (the controller owns it); nullptr shows none.
    virtual void ShowSheet(cuiSheet* sheet) = 0;
    // The sheet just taken off the panel, to be freed once none of its handlers is running.
    virtual void RetireSheet(std::unique_ptr<cuiSheet> sheet);
    // How the view measures cell texts, so that sheets are laid out for it.
    virtual const platform::TextMeasurer& Measurer() const = 0;
    // Where codecs open selection popups and the bit-field dialog; none without windows.
    virtual CellPopups* Popups() { return nullptr; }
    // The main menu and the toolbar the controller built; they live as long as the controller.
    virtual void ShowMenus(cuiMenu&, cuiToolBar&) {}
    // Shows the navigation tree in the tree panel; nullptr before the controller destroys it.
    virtual void ShowTree(cuiTree*) {}
    virtual bool TreeHasFocus() const { return false; }
    // After a sheet was shown: the focus goes to its grid when asked and the grid is enabled, else to the tree.
    virtual void FocusAfterOpen(bool grid) { (void)grid; }
    virtual void ShowAbout() {}
    virtual void ShowPortDialog() {}
    // The debug windows: a new free debug text window, a new EEPROM window, the compare window
    // with its lines.
    virtual void ShowDebugText() {}
    virtual void ShowEepromWindow() {}
    virtual void ShowCompare(const std::vector<std::string>& lines) { (void)lines; }
    // The desktop's printers; none where the view cannot print.
    virtual platform::Printers* Printers() { return nullptr; }
    // The printing window: a caption, a label and a button that runs cancel. The main window is
    // disabled while it shows.
    virtual void ShowPrintingWindow(const std::string& caption, const std::string& label, const std::string& button,
                                    std::function<void()> cancel) {
        (void)caption;
        (void)label;
        (void)button;
        (void)cancel;
    }
    // Between pages: the printing window paints and takes a press of its button.
    virtual void ServePrintingWindow() {}
    // Closes the printing window; the main window is enabled and focused again.
    virtual void ClosePrintingWindow() {}
    // A sheet shown read-only with an OK button, over the controller's sheet environment.
    virtual void ShowInformation(const std::string& caption, const std::string& recordBase) {
        (void)caption;
        (void)recordBase;
    }
};
