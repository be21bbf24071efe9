#pragma once

#include <QDialog>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "radclone/sheet/cmcEvent.h"

class QPlainTextEdit;
class QPushButton;
class SheetView;
class cmcEvMan;
class cmcGTex;
class cuiMain;
class cuiSheet;
namespace platform {
class TextMeasurer;
}

// The free debug window: every debug line (event 22) becomes a line of its text, as long as the
// window is open. Any number of them can be open.
class cuiDebugWin final : public QWidget {
public:
    cuiDebugWin(cmcEvMan& events, QWidget* owner);
    ~cuiDebugWin() override;
    QPlainTextEdit* Text() const { return text_; }
    // 80 % of the owner's height, at least 100 pixels.
    static int HeightFor(int ownerHeight);

private:
    static void OnEvent(void* context, const cmcEvent& event);

    cmcEvMan& events_;
    QPlainTextEdit* text_ = nullptr;
    bool closing_ = false;
};

// The EEPROM window: the current image as a hexadecimal sheet, with Set Comp (the current image
// becomes the compare base) and Redraw (every sheet shows the current image again).
class cuiEeDebugWin final : public QDialog {
public:
    cuiEeDebugWin(cuiMain& controller, cmcGTex& overlay, const platform::TextMeasurer& measurer, int screenHeight,
                  QWidget* owner);
    ~cuiEeDebugWin() override;
    cuiSheet& Sheet() { return *sheet_; }
    SheetView* View() const { return view_; }
    QPushButton* CloseButton() const { return close_; }
    QPushButton* SetCompButton() const { return setComp_; }
    QPushButton* RedrawButton() const { return redraw_; }
    static constexpr char kSheet[] = "GI_Sheet_EeDebugWin";

private:
    static void OnEvent(void* context, const cmcEvent& event);

    cmcEvMan& events_;
    std::unique_ptr<cuiSheet> sheet_;
    SheetView* view_ = nullptr;
    QPushButton* close_ = nullptr;
    QPushButton* setComp_ = nullptr;
    QPushButton* redraw_ = nullptr;
};

// The compare window: the lines of the image compare, over the tree panel, modal.
class DebugCompareWindow final : public QDialog {
public:
    DebugCompareWindow(const std::vector<std::string>& lines, const QRect& over, QWidget* owner);
    QPlainTextEdit* Text() const { return text_; }
    QPushButton* CloseButton() const { return close_; }

private:
    QPlainTextEdit* text_ = nullptr;
    QPushButton* close_ = nullptr;
};
