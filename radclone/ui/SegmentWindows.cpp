/*
 * Implements the two editor dialogs opened from a sheet cell and the widget that draws segment
 * characters for them. Each dialog keeps a CellOpener, a copy of the cell's request with its own
 * rect and capsule. On OK it hands its result back through that copy to the cell's codec: the text
 * editor sends the typed bytes as a popup choice, and the pattern editor sends the pattern as
 * decimal editor text. SegmentArea either draws a Segchar's pattern and forwards left clicks to
 * it, or previews bytes through the Segchar's text drawing. The text editor also builds its own
 * palette sheet, whose codec inserts characters into the line edit, and it redraws the preview and
 * the info line on every text change.
 */
#include "radclone/ui/SegmentWindows.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtDialogs.h"
#include "radclone/core/Cp1252.h"
#include "radclone/core/TextFormat.h"
#include "radclone/core/cmcGTex.h"
#include "radclone/model/SegTextCodec.h"
#include "radclone/model/cuiFSegText.h"
#include "radclone/sheet/CellNames.h"
#include "radclone/sheet/cmcCellCapsule.h"
#include "radclone/sheet/cuiSheet.h"
#include "radclone/ui/MainDialogs.h"
#include "radclone/ui/SheetView.h"
#include "radclone/ui/cuiGrid.h"

using platform::ToQString;

namespace {

// A dialog window showing only a title and a close button: CustomizeWindowHint turns off the
// default decorations, so only the hints listed here remain.
constexpr Qt::WindowFlags kDialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
// The preview looks like the radio's display: dark segments on a pale green glass.
constexpr uint32_t kGlass = 0x00B4DCC8;
constexpr uint32_t kInk = 0x00202020;
// Pixel width of each preview column, so a preview of 8 columns is 8 * 30 + 8 = 248 pixels wide.
constexpr int kPreviewPitch = 30;
constexpr int kPreviewHeight = 52;
constexpr int kPanelBorder = 5;
constexpr int kButtonWidth = 84;

// A raised panel with a one-pixel edge; both halves of the pattern editor use it.
QFrame* Panel(QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    return panel;
}

}  // namespace

// The sheet is kept only through a weak handle, so Commit can find out that it has gone. The rect
// and the capsule are copied into members, and the request is pointed at those copies, so it no
// longer refers into the grid's memory.
CellOpener::CellOpener(const cmcCellObj& request) : request_(request) {
    if (request.sheet) sheet_ = request.sheet->Handle();
    if (request.rect) rect_ = *request.rect;
    // This is set even when the request had no rect, in which case the copy points at a default
    // Box.
    request_.rect = &rect_;
    // The sheet may be laid out again while the dialog is open: the cell goes with the copy.
    if (request.capsule) {
        capsule_ = *request.capsule;
        request_.capsule = &capsule_;
    }
    // Link and paint are not carried over; Commit supplies its own link for each call.
    request_.link = nullptr;
    request_.paint = nullptr;
}

// Does nothing when the request had no sheet, or when the sheet behind the weak handle is gone or
// null. Otherwise it sends a copy of the stored request as a read command with the given input
// kind and text. For a popup choice it also links a second request whose capsule is a Flex0 cell
// carrying the same text.
void CellOpener::Commit(uint8_t inputKind, const std::string& text) {
    const std::shared_ptr<cuiSheet*> sheet = sheet_.lock();
    if (!request_.sheet || !sheet || !*sheet) return;
    // A static local, so the label is resolved once, on the first call, and the same number is
    // reused by every later call.
    static const int32_t kFlex0 = ResolveLabel("Flex0");
    cmcCellCapsule flex;
    flex.label = kFlex0;
    cmcCellObj choice;
    choice.capsule = &flex;
    choice.inputKind = cmcCellObj::kPopupChoice;
    choice.inputText = text;
    // Each call works on a fresh copy, so the stored request stays as it was opened and a second
    // Commit starts from the same state.
    cmcCellObj request = request_;
    request.inputKind = inputKind;
    request.command = cmcCellObj::kRead;
    request.inputText = text;
    // The link points at a local, which stays valid only for the duration of the Codec call below.
    request.link = inputKind == cmcCellObj::kPopupChoice ? &choice : nullptr;
    request_.sheet->Codec(request, true);
}

// ---------------------------------------------------------------------------------------------

SegmentArea::SegmentArea(Segchar& model, QWidget* parent) : QWidget(parent), editable_(&model), model_(model) {
    // Editing mode: a fixed square from Segchar::kEditorSize. Because editable_ is set, painting
    // and clicks are passed to the model.
    setFixedSize(Segchar::kEditorSize, Segchar::kEditorSize);
    setCursor(Qt::PointingHandCursor);
}

// A column count below 1 is raised to 1. The width is columns times the pitch plus 8, which leaves
// room for the 4-pixel inset that paintEvent draws inside.
SegmentArea::SegmentArea(const Segchar& model, int columns, const Segchar::UserPatterns& user, QWidget* parent)
    : QWidget(parent), model_(model), columns_(std::max(columns, 1)), user_(user) {
    setFixedSize(columns_ * kPreviewPitch + 8, kPreviewHeight);
}

// Only stores the bytes and schedules a repaint; the drawing happens in paintEvent.
void SegmentArea::SetText(const std::string& bytes) {
    text_ = bytes;
    update();
}

// In editing mode the model draws everything. In preview mode the glass colour is filled, the ink
// is set, and text_ is drawn in columns_ positions, starting 4 pixels in from the edges.
void SegmentArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    platform::QtCanvas canvas(painter);
    if (editable_) {
        editable_->DrawEditor(canvas);
        return;
    }
    canvas.Fill({0, 0, width(), height()}, kGlass);
    canvas.SetFontColor(kInk);
    model_.DrawText(canvas, {4, 4, width() - 4, height() - 4}, columns_, 1, text_, user_);
}

// Reacts only to left clicks in editing mode, and repaints only when the model reports that a
// segment was toggled at that point.
void SegmentArea::mousePressEvent(QMouseEvent* event) {
    if (!editable_ || event->button() != Qt::LeftButton) return;
    const QPoint p = event->position().toPoint();
    if (editable_->ToggleAtEditor(p.x(), p.y())) update();
}

// ---------------------------------------------------------------------------------------------

SegTextEditor::SegTextEditor(const cmcCellObj& opener, const std::string& text, int32_t length, const Segchar& model,
                             const Segchar::UserPatterns& user, cmcGTex& overlay,
                             const platform::TextMeasurer& measurer, QWidget* owner)
    : QDialog(owner, kDialogFlags),
      opener_(opener),
      length_(std::max(length, 1)),
      selectAll_(!(opener.command >= 32 && opener.command <= 126)),
      model_(model),
      user_(user),
      overlay_(overlay) {
    // The length was raised to at least 1. selectAll_ is false only when the opener's command is a
    // printable ASCII code (32..126); in every other case the whole text starts selected.
    setWindowTitle(ToQString(overlay.GetText("GI_Sys_AppTitle")));
    edit_ = new QLineEdit(ToQString(text), this);
    // Limits the escape-notation text that can be typed to cuiFSegText::kMaxLength characters.
    edit_->setMaxLength(static_cast<int>(cuiFSegText::kMaxLength));
    // The preview gets length_ columns, so a field of length 8 shows 8 positions.
    preview_ = new SegmentArea(model_, length_, user_, this);
    info_ = new QLabel(this);
    info_->setWordWrap(true);

    // The palette is an owned sheet built from the kSheet records, with PaletteCodec as its codec.
    // It takes the environment of the opener's sheet, so opener.sheet must not be null here.
    palette_ = std::make_unique<cuiSheet>(overlay, measurer, opener.sheet->Env());
    palette_->SetRecordBase(kSheet);
    palette_->SetCodec([this](cmcCellObj& r, bool) { return PaletteCodec(r); });
    palette_->Build();
    paletteView_ = new SheetView(*palette_, nullptr, this);
    paletteView_->Grid()->SetScrollBars(false);
    // The grid as large as its cells; the view adds its own frame around it.
    paletteView_->Grid()->setFixedSize(palette_->ContentWidth(), palette_->ContentHeight());

    // Both button captions are entries 0 and 1 of the same overlay text.
    ok_ = new QPushButton(ToQString(overlay.GetText("GI_AppInd_Button_OkCancel", 0)), this);
    auto* cancel = new QPushButton(ToQString(overlay.GetText("GI_AppInd_Button_OkCancel", 1)), this);
    ok_->setDefault(true);
    // OK commits the typed bytes as a popup choice before closing. Cancel only rejects, so the
    // cell stays as it was.
    connect(ok_, &QPushButton::clicked, this, [this] {
        opener_.Commit(cmcCellObj::kPopupChoice, TypedBytes());
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Every change to the text redraws both the preview and the info line.
    connect(edit_, &QLineEdit::textChanged, this, [this] { UpdatePreview(); });

    auto* top = new QHBoxLayout;
    top->addWidget(edit_, 1);
    top->addWidget(preview_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(info_);
    layout->addWidget(paletteView_, 0, Qt::AlignHCenter);
    layout->addLayout(buttons);
    // The dialog takes exactly the size of its layout and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Run once here so the preview and info line match the starting text before any edit.
    UpdatePreview();
    edit_->setFocus(Qt::OtherFocusReason);
}

// Showing a dialog gives its line edit a focus-in that selects everything; a typed character
// keeps the caret after it instead, so that typing goes on.
void SegTextEditor::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The zero-delay timer runs after the pending focus handling, so the selection chosen here is
    // the one that stays.
    QTimer::singleShot(0, edit_, [this] {
        if (selectAll_) {
            edit_->selectAll();
        } else {
            edit_->deselect();
            // end(false) moves the caret to the end without extending a selection.
            edit_->end(false);
        }
    });
}

// Members are destroyed before the QDialog base deletes its children, so without this line the
// view and its grid would outlive palette_, the sheet they work on.
SegTextEditor::~SegTextEditor() {
    delete paletteView_;
    paletteView_ = nullptr;
}

// The palette's characters (Flex0 cells, the index is the code) draw themselves; Enter or a
// double click puts one at the caret.
int SegTextEditor::PaletteCodec(cmcCellObj& r) {
    r.outputText.clear();
    static const int32_t kFlex0 = ResolveLabel("Flex0");
    // Only Flex0 cells are characters; for any other cell the output text stays empty and nothing
    // is drawn.
    if (!r.capsule || r.capsule->label != kFlex0) return cmcCellObj::kNothing;
    const int32_t code = r.capsule->index;
    // An index outside 0..255 cannot be a byte, so such a cell is left undrawn.
    if (code < 0 || code > 255) return cmcCellObj::kNothing;
    // Enter or a double click inserts the character; the cell's paint is still set below either
    // way.
    if (r.inputKind == cmcCellObj::kCommandInput &&
        (r.command == cmcCellObj::kEnter || r.command == cmcCellObj::kDoubleClick))
        Insert(static_cast<uint8_t>(code));
    // The closure holds a pointer to the model and a copy of the user patterns, so it stays usable
    // after this call returns, as long as the model lives.
    const Segchar* model = &model_;
    const Segchar::UserPatterns user = user_;
    r.paint = [model, user, code](platform::Canvas& canvas, const platform::Box& rect) {
        // Each cell draws its single code as one-column text inside the glyph box that the model
        // derives from the cell's rect.
        model->DrawText(canvas, model->GlyphBox(rect), 1, 1, std::string(1, static_cast<char>(code)), user);
    };
    return cmcCellObj::kNothing;
}

void SegTextEditor::Insert(uint8_t code) {
    // The byte is written in the line edit's escape notation by cuiFSegText::Write, then inserted
    // at the caret, replacing any selection.
    edit_->insert(ToQString(cuiFSegText::Write(std::string(1, static_cast<char>(code)))));
}

std::string SegTextEditor::TypedBytes() const {
    // Converts the UTF-8 text of the line edit to code-page bytes; this is exactly what OK
    // commits.
    const QByteArray utf8 = edit_->text().toUtf8();
    return cp1252::FromUnicode(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

// The preview is what the field will hold; below it the count of its characters against the
// field's length and the characters the radio cannot show.
void SegTextEditor::UpdatePreview() {
    const QByteArray utf8 = edit_->text().toUtf8();
    // Gives the field's bytes for length_ positions, the number of characters typed, and how many
    // of them are missing.
    const SegTextCodec::Typed typed =
        SegTextCodec::FromUnicode(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())), length_);
    std::string shown = typed.bytes;
    // find_last_not_of returns npos when every byte is a space, and npos + 1 wraps to 0, so an
    // all-blank field previews as empty.
    shown.erase(shown.find_last_not_of(' ') + 1);  // the preview drops the field's padding
    preview_->SetText(shown);
    const char* const key = "GI_AppInd_SegTextInfo";
    // Text 0 is filled with the character count and the field length, for example 10 and 8 for ten
    // characters in an 8-position field. Text 1 is added only when the count is over the length.
    std::string info = FormatText(overlay_.GetText(key, 0), {int64_t{typed.characters}, int64_t{length_}});
    if (typed.characters > length_) info += " " + FormatText(overlay_.GetText(key, 1), {int64_t{length_}});
    if (typed.missing > 0) info += " " + overlay_.GetText(key, 2);
    // WithoutGlyph gives the typed characters that have no segment shape; they are listed after
    // conversion back from Unicode.
    if (const std::string none = SegTextCodec::WithoutGlyph(typed.bytes); !none.empty())
        info += " " + FormatText(overlay_.GetText(key, 3), {cp1252::FromUnicode(none)});
    const std::string text = cp1252::ToUnicode(info);  // the characters in question may lie in 0x80..0x9F
    info_->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    QPalette palette = info_->palette();
    // The info turns dark red when the bytes would not read back as typed, and otherwise keeps the
    // normal text colour.
    palette.setColor(QPalette::WindowText,
                     typed.ReadsBackAsTyped() ? palette.color(QPalette::Text) : QColor(0x80, 0, 0));
    info_->setPalette(palette);
}

// ---------------------------------------------------------------------------------------------

cuiSegEdit::cuiSegEdit(const cmcCellObj& opener, const Segchar& model, uint16_t pattern, cmcGTex& overlay,
                       QWidget* owner)
    : QDialog(owner, kDialogFlags), opener_(opener), model_(model) {
    setWindowTitle(ToQString(overlay.GetText("GI_AppInd_CharacterEditorCaption")));
    // Blocks input to every other window of the program while it is open.
    setWindowModality(Qt::ApplicationModal);
    // The dialog's own copy of the model takes the cell's pattern before the area that draws it is
    // made.
    model_.SetPattern(pattern);

    auto* drawing = Panel(this);
    auto* drawingLayout = new QVBoxLayout(drawing);
    drawingLayout->setContentsMargins(kPanelBorder, kPanelBorder, kPanelBorder, kPanelBorder);
    // The area edits only this dialog's copy, so toggled segments reach the cell only through OK.
    area_ = new SegmentArea(model_, drawing);
    drawingLayout->addWidget(area_);

    auto* side = Panel(this);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(kPanelBorder, kPanelBorder, kPanelBorder, kPanelBorder);
    sideLayout->setSpacing(4);
    ok_ = new QPushButton(ToQString(overlay.GetText("GI_AppInd_Button_OkCancel", 0)), side);
    cancel_ = new QPushButton(ToQString(overlay.GetText("GI_AppInd_Button_OkCancel", 1)), side);
    ok_->setFixedWidth(kButtonWidth);
    cancel_->setFixedWidth(kButtonWidth);
    ok_->setDefault(true);
    sideLayout->addStretch(1);
    sideLayout->addWidget(ok_);
    sideLayout->addWidget(cancel_);
    connect(ok_, &QPushButton::clicked, this, [this] {
        // The pattern is committed as decimal text; for example, pattern 0x0103 is sent as "259".
        opener_.Commit(cmcCellObj::kEditorText, std::to_string(model_.Pattern()));
        accept();
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // The main window was disabled while the dialog was open: it takes the focus back.
    if (owner) connect(this, &QDialog::finished, owner, [owner] { owner->activateWindow(); });

    auto* layout = new QHBoxLayout(this);
    // No outer margins or spacing, so the two raised panels sit edge to edge.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(drawing);
    layout->addWidget(side);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

cuiSegEdit::~cuiSegEdit() = default;
