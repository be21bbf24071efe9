#pragma once

#include <string>
#include <vector>

#include "platform/TextMeasurer.h"

class CellPopups;
class cuiMenu;
class cuiToolBar;
class cuiTree;
class CloneProgressView;
class cuiSheet;

// What the main controller asks of the main window. The Qt window implements it; tests can
// use the real window offscreen.
class MainView {
public:
    virtual ~MainView() = default;
    // Window caption and application title.
    virtual void SetCaption(const std::string& caption) = 0;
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
    // A sheet shown read-only with an OK button, over the controller's sheet environment.
    virtual void ShowInformation(const std::string& caption, const std::string& recordBase) {
        (void)caption;
        (void)recordBase;
    }
};
