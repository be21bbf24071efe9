#pragma once

#include <cstdint>

#include "platform/Canvas.h"

class cuiSheet;

// Draws one cell of a built sheet on a canvas, the screen's or a printer page's: joined cells,
// highlight, background, bottom line, the codec's text and colours, text placement and marks.
class CellPainter final {
public:
    struct View {
        bool focused = false;        // the grid has the input focus
        bool editorVisible = false;  // the in-place editor is open on the grid
        bool hasImages = false;      // the canvas can draw the mark images 8 and 9
    };
    static constexpr int32_t kWarningImage = 8;
    static constexpr int32_t kErrorImage = 9;
    static constexpr uint32_t kPrintGrey = 0x00606060;
    static constexpr uint32_t kScreenLine = 0x00808080;
    static constexpr uint32_t kBlack = 0x00000000;

    // rect is the cell's own rectangle on the canvas.
    static void Draw(cuiSheet& sheet, platform::Canvas& canvas, int32_t col, int32_t row, platform::Box rect,
                     const View& view);

private:
    static void DrawMark(platform::Canvas& canvas, bool error, int32_t x, const platform::Box& rect, int32_t rowHeight,
                         bool printing);
};
