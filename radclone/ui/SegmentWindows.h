#pragma once

#include <QDialog>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "radclone/model/Segchar.h"
#include "radclone/sheet/cmcCellCapsule.h"
#include "radclone/sheet/cmcCellObj.h"

class QLabel;
class QLineEdit;
class QPushButton;
class SheetView;
class cmcGTex;
class cuiSheet;
namespace platform {
class TextMeasurer;
}

// The cell a dialog was opened for: a copy of its request that outlives the grid's, and the
// way back to its codec.
class CellOpener final {
public:
    explicit CellOpener(const cmcCellObj& request);
    CellOpener(const CellOpener&) = delete;
    CellOpener& operator=(const CellOpener&) = delete;
    // Hands text to the cell's codec as the editor's text (inputKind 1) or as a choice (2).
    void Commit(uint8_t inputKind, const std::string& text);
    const cmcCellObj& Request() const { return request_; }

private:
    cmcCellObj request_;
    std::weak_ptr<cuiSheet*> sheet_;  // the dialog may outlive the sheet it edits
    platform::Box rect_;
    cmcCellCapsule capsule_;
};

// Draws segment text, or with editing on the pattern editor's drawing area, through a canvas.
class SegmentArea final : public QWidget {
public:
    // Editing: the model's lit segments are drawn 200 x 200 and a left click toggles one.
    SegmentArea(Segchar& model, QWidget* parent);
    // Preview: text (bytes) in `columns` positions with the user patterns.
    SegmentArea(const Segchar& model, int columns, const Segchar::UserPatterns& user, QWidget* parent);
    void SetText(const std::string& bytes);
    const std::string& Text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    Segchar* editable_ = nullptr;
    const Segchar& model_;
    int columns_ = 1;
    Segchar::UserPatterns user_{};
    std::string text_;
};

// The text editor of a display text: the text in escape notation, a preview of the field as the
// radio shows it, and the character palette of the selection sheet GI_Sheet_Sel_Text (Enter or a
// double click on a character puts it at the caret). OK hands the text to the cell; Cancel,
// Escape or closing the window leave the cell as it was.
class SegTextEditor final : public QDialog {
public:
    SegTextEditor(const cmcCellObj& opener, const std::string& text, int32_t length, const Segchar& model,
                  const Segchar::UserPatterns& user, cmcGTex& overlay, const platform::TextMeasurer& measurer,
                  QWidget* owner);
    ~SegTextEditor() override;

    QLineEdit* Edit() const { return edit_; }
    SegmentArea* Preview() const { return preview_; }
    cuiSheet& Palette() { return *palette_; }
    SheetView* PaletteView() const { return paletteView_; }
    QPushButton* OkButton() const { return ok_; }
    // The character counter against the field's length and what the radio cannot show.
    QLabel* Info() const { return info_; }
    // The bytes OK hands to the cell: the text in the radio's code page.
    std::string TypedBytes() const;
    static constexpr char kSheet[] = "GI_Sheet_Sel_Text";

protected:
    void showEvent(QShowEvent* event) override;

private:
    int PaletteCodec(cmcCellObj& request);
    void Insert(uint8_t code);
    void UpdatePreview();

    CellOpener opener_;
    int32_t length_;
    bool selectAll_;  // opened on the cell's text (typing replaces it), else on a typed character
    const Segchar& model_;
    Segchar::UserPatterns user_;
    std::unique_ptr<cuiSheet> palette_;
    SheetView* paletteView_ = nullptr;
    QLineEdit* edit_ = nullptr;
    SegmentArea* preview_ = nullptr;
    QLabel* info_ = nullptr;
    QPushButton* ok_ = nullptr;
    cmcGTex& overlay_;
};

// The pattern editor of a user-defined character: a click toggles a segment, OK writes the
// pattern to the cell as decimal text.
class cuiSegEdit final : public QDialog {
public:
    cuiSegEdit(const cmcCellObj& opener, const Segchar& model, uint16_t pattern, cmcGTex& overlay, QWidget* owner);
    ~cuiSegEdit() override;

    Segchar& Model() { return model_; }
    SegmentArea* Area() const { return area_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

private:
    CellOpener opener_;
    Segchar model_;
    SegmentArea* area_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
