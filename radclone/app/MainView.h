#pragma once

#include <string>

#include "platform/TextMeasurer.h"

class CellPopups;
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
};
