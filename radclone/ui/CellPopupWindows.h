#pragma once

#include <QFrame>
#include <QPointer>
#include <memory>

#include "radclone/sheet/cmcCellObj.h"

class cmcGTex;
class cuiSheet;
class Segchar;
class BitFieldEditor;
class SheetView;
namespace platform {
class Screen;
class TextMeasurer;
}  // namespace platform

// Opens the selection popups and the bit-field dialog that codecs ask for, as windows beside the
// cell that asked. At most one is open at a time.
class CellPopupWindows final : public CellPopups {
public:
    CellPopupWindows(cmcGTex& overlay, const platform::TextMeasurer& measurer, const platform::Screen& screen);
    ~CellPopupWindows() override;

    void OpenSelectionPopup(const cmcCellObj& request, int32_t seekLabel, int32_t seekIndex,
                            const std::string& recordBase) override;
    void OpenBitFieldDialog(const cmcCellObj& request, int32_t value, int32_t first, int32_t last, uint8_t headerStyle,
                            uint8_t markStyle, const std::string& sheetName) override;
    bool OpenSegmentTextEditor(const cmcCellObj& request, const std::string& text, int32_t length) override;
    bool OpenPatternEditor(const cmcCellObj& request, uint16_t pattern) override;
    // The segment model the text and pattern editors draw with; without one they do not open.
    void SetSegments(const Segchar* segments) { segments_ = segments; }
    // The open popup window, if any.
    QWidget* Current() const { return current_; }
    void CloseAll();

private:
    cmcGTex& overlay_;
    const platform::TextMeasurer& measurer_;
    const platform::Screen& screen_;
    QPointer<QWidget> current_;
    const Segchar* segments_ = nullptr;
};

// Places a popup of the given size against a cell (screen coordinates): below it, else above it,
// else against the bottom of the work area; pulled left when it passes the right edge.
QPoint PlacePopup(const QRect& cell, const QSize& size, const QRect& workArea);
