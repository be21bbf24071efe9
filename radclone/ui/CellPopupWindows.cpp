/*
 * Opens the popups that cell codecs ask for (a selection sheet, a bit-field check-box dialog, a
 * segment text editor and a pattern editor), each as a new top-level window placed against the
 * asking cell in screen coordinates. Every Open call first closes the window held in current_,
 * then creates the new one and records it there. The windows delete themselves on close, and
 * current_, being a QPointer, then reads null. SheetPopupWindow copies the opener's rectangle and
 * capsule into itself so the sheet's link stays valid, and ShowBeside sizes the window to its
 * laid-out content before PlacePopup picks its position.
 */
#include "radclone/ui/CellPopupWindows.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Screen.h"
#include "platform/qt/QtDialogs.h"
#include "radclone/core/MemoryMap.h"
#include "radclone/core/cmcEeprom.h"
#include "radclone/core/cmcGTex.h"
#include "radclone/model/Segchar.h"
#include "radclone/sheet/BitFieldEditor.h"
#include "radclone/sheet/cuiSheet.h"
#include "radclone/ui/MainDialogs.h"
#include "radclone/ui/SegmentWindows.h"
#include "radclone/ui/SheetView.h"
#include "radclone/ui/cuiGrid.h"

namespace {

// Total margin around the sheet view; it is halved per side, so each edge gets 3 pixels.
constexpr int kFrame = 6;

// The cell of a request in screen coordinates; an empty rectangle when it has no grid.
QRect ScreenCell(const cmcCellObj& request) {
    // request.grid is only trusted as a cuiGrid: any other control fails the dynamic_cast and
    // gives the null rectangle, which callers use to mean "no cell to place against". The box is
    // in viewport coordinates, so only its top-left is mapped to the screen and its size is kept.
    const auto* control = static_cast<const GridControl*>(request.grid);
    const auto* grid = dynamic_cast<const cuiGrid*>(control);
    if (!grid || !request.rect) return {};
    const platform::Box& b = *request.rect;
    return QRect(grid->viewport()->mapToGlobal(QPoint(b.left, b.top)), QSize(b.Width(), b.Height()));
}

// The window of the grid a request comes from.
QWidget* GridWindow(const cmcCellObj& request) {
    // Used as the owner of the editors; nullptr when the request's grid is not a cuiGrid.
    const auto* grid = dynamic_cast<const cuiGrid*>(static_cast<const GridControl*>(request.grid));
    return grid ? grid->window() : nullptr;
}

// The user-defined character patterns take 2 bytes per user code starting at memmap::kCustomChars.
// Empty patterns are returned when there is no sheet or image, or when the image is too short to
// hold the whole block.
Segchar::UserPatterns UserPatternsOf(const cmcCellObj& request) {
    const cmcEeprom* image = request.sheet ? request.sheet->Env().image : nullptr;
    if (!image || image->GetSize() < memmap::kCustomChars + 2 * Segchar::kUserCodes) return {};
    uint8_t bytes[2 * Segchar::kUserCodes];
    image->GetBlock(memmap::kCustomChars, bytes, static_cast<int32_t>(sizeof bytes));
    return Segchar::UserPatternsFrom(bytes);
}

QRect WorkArea(const platform::Screen& screen) {
    const platform::Rect r = screen.WorkArea();
    return QRect(r.left, r.top, r.width, r.height);
}

// A sheet in a borderless window beside the cell that opened it. The window owns the sheet and
// goes away when it closes (a choice, Escape, a click elsewhere).
class SheetPopupWindow : public QFrame {
public:
    // Qt::Popup makes Qt close the window on a click outside it. The copy of the opener has its
    // rect and capsule pointers redirected to members of this window, so they stay valid after the
    // request's own cell goes away. Without a rect, opener_.rect still points at a default box,
    // never null. The sheet is made in popup mode and linked to that copy.
    SheetPopupWindow(const cmcCellObj& opener, cmcGTex& store, const platform::TextMeasurer& measurer,
                     const datSheetEnv& env)
        : QFrame(nullptr, Qt::Popup | Qt::FramelessWindowHint), opener_(opener) {
        setAttribute(Qt::WA_DeleteOnClose);
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        setLineWidth(2);
        if (opener.rect) openerRect_ = *opener.rect;
        opener_.rect = &openerRect_;
        if (opener.capsule) {
            openerCapsule_ = *opener.capsule;
            opener_.capsule = &openerCapsule_;
        }
        opener_.link = nullptr;
        sheet_ = std::make_unique<cuiSheet>(store, measurer, env);
        sheet_->SetPopupMode(true);
        sheet_->SetLink(&opener_);
    }
    // The view refers to *sheet_ but, as a Qt child, would otherwise be deleted by the QFrame
    // destructor after the sheet_ member is gone; deleting it here keeps the view from outliving
    // its sheet.
    ~SheetPopupWindow() override { delete view_; }

    cuiSheet& Sheet() { return *sheet_; }
    // Shows the built sheet sized to its content, placed against the opening cell.
    void ShowBeside(const QRect& cell, const QRect& work, QWidget* extraBelow = nullptr) {
        // The sheet must already be built, since the view is made from it here. After activate(),
        // sizeHint covers every frame. The minimum is dropped to 1x1 so the window can be shrunk.
        // For example, a 400x300 hint on a 1920x1040 work area fits: no scroll bars and no
        // clipping. A taller hint is cut to the work area, with scroll bars turned on.
        view_ = new SheetView(*sheet_, nullptr, this);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(kFrame / 2, kFrame / 2, kFrame / 2, kFrame / 2);
        layout->setSpacing(4);
        layout->addWidget(view_, 1);
        if (extraBelow) layout->addWidget(extraBelow);
        // The layout knows every frame and margin around the cells.
        layout->activate();
        QSize size = sizeHint();
        view_->setMinimumSize(1, 1);
        const bool fits = size.width() <= work.width() && size.height() <= work.height();
        view_->Grid()->SetScrollBars(!fits);
        if (!fits) size = size.boundedTo(work.size());
        resize(size);
        // A null cell (no grid) centres the window on the work area instead.
        move(cell.isNull() ? work.center() - QPoint(size.width() / 2, size.height() / 2)
                           : PlacePopup(cell, size, work));
        show();
        activateWindow();
        // Focus goes to the grid so keys reach the sheet rather than the frame.
        view_->Grid()->setFocus(Qt::PopupFocusReason);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // OnEscape runs before close(), so a subclass can cancel before closeEvent acts.
        if (event->key() == Qt::Key_Escape) {
            OnEscape();
            close();
            return;
        }
        QFrame::keyPressEvent(event);
    }
    virtual void OnEscape() {}

    cmcCellObj opener_;
    platform::Box openerRect_;
    cmcCellCapsule openerCapsule_;  // the opener's cell, which its sheet may lay out again
    std::unique_ptr<cuiSheet> sheet_;
    SheetView* view_ = nullptr;
};

// The check-box dialog of a digit set. Closing it any way but Cancel or Escape commits.
class BitFieldWindow final : public SheetPopupWindow {
public:
    // The sheet uses the editor's private store when it has one, else the overlay. Popup mode, set
    // by the base, is switched off again. The record base and codec come from the editor, and all
    // of this must precede Build. Button captions are entries 0 and 1 of the OK/Cancel text.
    BitFieldWindow(std::unique_ptr<BitFieldEditor> editor, cmcGTex& overlay, const platform::TextMeasurer& measurer,
                   const datSheetEnv& env)
        : SheetPopupWindow(editor->Opener(), editor->PrivateStore() ? *editor->PrivateStore() : overlay, measurer, env),
          editor_(std::move(editor)) {
        sheet_->SetPopupMode(false);
        sheet_->SetLink(&opener_);
        sheet_->SetRecordBase(editor_->SheetName());
        sheet_->SetCodec([this](cmcCellObj& r, bool allow) { return editor_->Codec(r, allow); });
        sheet_->Build();
        buttons_ = new QWidget(this);
        auto* row = new QHBoxLayout(buttons_);
        row->setContentsMargins(0, 0, 0, 0);
        row->addStretch(1);
        auto* ok = new QPushButton(platform::ToQString(overlay.GetText("GI_AppInd_Button_OkCancel", 0)), buttons_);
        auto* cancel = new QPushButton(platform::ToQString(overlay.GetText("GI_AppInd_Button_OkCancel", 1)), buttons_);
        ok->setDefault(true);
        row->addWidget(ok);
        row->addSpacing(8);
        row->addWidget(cancel);
        // OK only closes; the commit happens in closeEvent.
        connect(ok, &QPushButton::clicked, this, [this] { close(); });
        connect(cancel, &QPushButton::clicked, this, [this] {
            // Cancel is told to the editor first; closeEvent still calls Commit afterwards, as on
            // every close.
            editor_->Cancel();
            close();
        });
    }
    QWidget* Buttons() const { return buttons_; }
    BitFieldEditor& Editor() { return *editor_; }

protected:
    void OnEscape() override { editor_->Cancel(); }
    // Every way of closing reaches here (OK, Cancel, Escape, a click outside), so Commit is called
    // each time.
    void closeEvent(QCloseEvent* event) override {
        editor_->Commit();
        SheetPopupWindow::closeEvent(event);
    }

private:
    std::unique_ptr<BitFieldEditor> editor_;
    QWidget* buttons_ = nullptr;
};

}  // namespace

// Example with work area (0,0) 1920x1040 and a 300x400 popup: a cell with top 880 and bottom 900
// gives top 901, and 901+400 passes 1040. 880-400=480 fits, so the popup goes above at 480. When
// neither side fits, the popup is pinned to the work area's bottom over the cell; then, if it is
// also too wide, it moves to the cell's left when there is room. QRect's bottom and right are
// inclusive, hence the +1s. The final max keeps the top-left inside the work area even for
// oversized popups.
QPoint PlacePopup(const QRect& cell, const QSize& size, const QRect& work) {
    int left = cell.left() + 8;
    int top = cell.bottom() + 1;
    bool overCell = false;
    if (top + size.height() > work.bottom() + 1) {
        if (cell.top() - size.height() >= work.top()) {
            top = cell.top() - size.height();
        } else {
            top = work.bottom() + 1 - size.height();
            overCell = true;
        }
    }
    if (left + size.width() > work.right() + 1) {
        left = work.right() + 1 - size.width();
        if (overCell && cell.left() - size.width() >= work.left()) left = cell.left() - size.width();
    }
    return {std::max(left, work.left()), std::max(top, work.top())};
}

CellPopupWindows::CellPopupWindows(cmcGTex& overlay, const platform::TextMeasurer& measurer,
                                   const platform::Screen& screen)
    : overlay_(overlay), measurer_(measurer), screen_(screen) {}

CellPopupWindows::~CellPopupWindows() {
    CloseAll();
}

// current_ reads null once the window has been deleted, so calling this repeatedly does nothing
// more.
void CellPopupWindows::CloseAll() {
    if (current_) current_->close();
}

void CellPopupWindows::OpenSelectionPopup(const cmcCellObj& request, int32_t seekLabel, int32_t seekIndex,
                                          const std::string& recordBase) {
    // Nothing opens without a sheet or when the overlay lacks the "<recordBase>_Cells" record; the
    // seek position is set before Build so the built sheet uses it.
    if (!request.sheet || !overlay_.Contains(recordBase + "_Cells")) return;
    CloseAll();
    auto* window = new SheetPopupWindow(request, overlay_, measurer_, request.sheet->Env());
    window->Sheet().SetRecordBase(recordBase);
    window->Sheet().SetSeek(seekLabel, seekIndex);
    window->Sheet().Build();
    current_ = window;
    window->ShowBeside(ScreenCell(request), WorkArea(screen_));
}

void CellPopupWindows::OpenBitFieldDialog(const cmcCellObj& request, int32_t value, int32_t first, int32_t last,
                                          uint8_t headerStyle, uint8_t markStyle, const std::string& sheetName) {
    if (!request.sheet) return;
    CloseAll();
    auto editor = std::make_unique<BitFieldEditor>(request, value, first, last, headerStyle, markStyle, sheetName);
    auto* window = new BitFieldWindow(std::move(editor), overlay_, measurer_, request.sheet->Env());
    current_ = window;
    // The OK/Cancel row is laid out under the sheet view and counted in the window's size.
    window->ShowBeside(ScreenCell(request), WorkArea(screen_), window->Buttons());
}

bool CellPopupWindows::OpenSegmentTextEditor(const cmcCellObj& request, const std::string& text, int32_t length) {
    // Returns false without touching the open window when there is no sheet, no or an empty
    // segment model, or no editor record.
    if (!request.sheet || !segments_ || segments_->Empty() ||
        !overlay_.Contains(std::string(SegTextEditor::kSheet) + "_Cells"))
        return false;
    CloseAll();
    auto* editor = new SegTextEditor(request, text, length, *segments_, UserPatternsOf(request), overlay_, measurer_,
                                     GridWindow(request));
    editor->setAttribute(Qt::WA_DeleteOnClose);
    current_ = editor;
    editor->adjustSize();
    const QRect cell = ScreenCell(request);
    // frameGeometry includes the title bar, so placement uses the full outer size after
    // adjustSize; without a known cell the position is left to Qt.
    if (!cell.isNull()) editor->move(PlacePopup(cell, editor->frameGeometry().size(), WorkArea(screen_)));
    editor->open();
    editor->activateWindow();
    return true;
}

bool CellPopupWindows::OpenPatternEditor(const cmcCellObj& request, uint16_t pattern) {
    if (!request.sheet || !segments_ || segments_->Empty()) return false;
    CloseAll();
    QWidget* owner = GridWindow(request);
    auto* editor = new cuiSegEdit(request, *segments_, pattern, overlay_, owner);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    current_ = editor;
    editor->adjustSize();
    // Unlike the other popups, this editor is placed over the grid's window rather than beside the
    // cell.
    PlaceOver(*editor, owner);
    editor->open();
    editor->activateWindow();
    return true;
}
