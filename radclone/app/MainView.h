#pragma once

#include <string>

class CloneProgressView;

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
};
