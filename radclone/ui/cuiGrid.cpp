/*
 * Draws a cuiSheet as a scrolling grid of cells and passes keys, mouse actions, focus and edits
 * back to the sheet. Scrolling counts whole cells, not pixels: leftCol_ and topRow_ are the first
 * scrolled column and row, the scroll bars' values are those same indexes, and each pixel position
 * is summed from column widths and row heights, with the fixed columns and rows always drawn first
 * at the top left. A single QLineEdit in the viewport is the in-place editor; its keys and focus
 * loss are caught by eventFilter and handed to the sheet. Popup menus are built from copies of the
 * sheet's menu, so a command may replace the sheet while its menu is still shown.
 */
#include "radclone/ui/cuiGrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QThread>
#include <functional>
#include <memory>

#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtFont.h"
#include "radclone/sheet/CellPainter.h"
#include "radclone/sheet/cuiMenu.h"
#include "radclone/sheet/cuiSheet.h"
#include "radclone/ui/MenuFill.h"

namespace {

// While the left button is held, OnDragScroll runs at this interval in milliseconds.
constexpr int kDragScrollMs = 60;

// Any other button, including none, counts as Left.
cuiSheet::Mouse ButtonOf(Qt::MouseButton b) {
    if (b == Qt::RightButton) return cuiSheet::Mouse::Right;
    if (b == Qt::MiddleButton) return cuiSheet::Mouse::Middle;
    return cuiSheet::Mouse::Left;
}

}  // namespace

cuiGrid::cuiGrid(cuiSheet& sheet, const std::vector<QPixmap>* images, QWidget* parent)
    : QAbstractScrollArea(parent), sheet_(sheet), images_(images) {
    setFrameStyle(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    // Qt does not clear the background first, so paintEvent must fill every dirty rectangle
    // itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // A step of 1 scrolls one column or row, because the bar values are cell indexes.
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(1);
    editor_ = new QLineEdit(viewport());
    editor_->setFrame(false);
    editor_->setMaxLength(static_cast<int>(cuiSheet::kEditorMaxLength));
    editor_->hide();
    // The filter lets eventFilter see the editor's keys and focus loss before the line edit acts
    // on them.
    editor_->installEventFilter(this);
    dragTimer_.setInterval(kDragScrollMs);
    connect(&dragTimer_, &QTimer::timeout, this, [this] { OnDragScroll(); });
    // The view starts at the first column and row after the fixed ones.
    leftCol_ = sheet_.GridFixedCols();
    topRow_ = sheet_.GridFixedRows();
    UpdateScrollBars();
}

cuiGrid::~cuiGrid() {
    // Passes nullptr to AttachControl so the sheet is told the grid is going away.
    sheet_.AttachControl(nullptr);
}

void cuiGrid::SetScrollBars(bool on) {
    scrollBars_ = on;
    // Off hides the bars entirely; on shows each bar only when its range needs it.
    const Qt::ScrollBarPolicy p = on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    setHorizontalScrollBarPolicy(p);
    setVerticalScrollBarPolicy(p);
}

QSize cuiGrid::sizeHint() const {
    // Asks for the sheet's full content size, so a layout may show all of it without scrolling.
    return {sheet_.ContentWidth(), sheet_.ContentHeight()};
}

// ---------------------------------------------------------------------------------------------
// Geometry: fixed columns and rows first, then the scrolled part from the left column and top row.

int32_t cuiGrid::FixedWidth() const {
    int32_t w = 0;
    for (int32_t c = 0; c < sheet_.GridFixedCols(); ++c) w += sheet_.ColWidth(c);
    return w;
}

int32_t cuiGrid::FixedHeight() const {
    int32_t h = 0;
    for (int32_t r = 0; r < sheet_.GridFixedRows(); ++r) h += sheet_.RowHeight(r);
    return h;
}

// Fixed columns sum from 0; scrolled columns count from the fixed width at leftCol_. Example: one
// fixed column of 20, leftCol_ 3, widths 30: column 5 is at 20+30+30 = 80, column 2 (scrolled out)
// at 20-30 = -10, under the fixed area.
int32_t cuiGrid::ColumnX(int32_t col) const {
    const int32_t fixed = sheet_.GridFixedCols();
    int32_t x = 0;
    if (col < fixed) {
        for (int32_t c = 0; c < col; ++c) x += sheet_.ColWidth(c);
        return x;
    }
    x = FixedWidth();
    if (col >= leftCol_) {
        for (int32_t c = leftCol_; c < col; ++c) x += sheet_.ColWidth(c);
    } else {
        for (int32_t c = col; c < leftCol_; ++c) x -= sheet_.ColWidth(c);
    }
    return x;
}

int32_t cuiGrid::RowY(int32_t row) const {
    const int32_t fixed = sheet_.GridFixedRows();
    int32_t y = 0;
    if (row < fixed) {
        for (int32_t r = 0; r < row; ++r) y += sheet_.RowHeight(r);
        return y;
    }
    y = FixedHeight();
    if (row >= topRow_) {
        for (int32_t r = topRow_; r < row; ++r) y += sheet_.RowHeight(r);
    } else {
        for (int32_t r = row; r < topRow_; ++r) y -= sheet_.RowHeight(r);
    }
    return y;
}

// Gives the x of column to as if from were the left column, so MakeVisible can try left columns
// without changing leftCol_.
int32_t cuiGrid::ColumnXFrom(int32_t from, int32_t to) const {
    int32_t x = FixedWidth();
    for (int32_t c = from; c < to; ++c) x += sheet_.ColWidth(c);
    return x;
}

int32_t cuiGrid::RowYFrom(int32_t from, int32_t to) const {
    int32_t y = FixedHeight();
    for (int32_t r = from; r < to; ++r) y += sheet_.RowHeight(r);
    return y;
}

// Right and bottom are left plus width and top plus height.
platform::Box cuiGrid::CellRect(int32_t col, int32_t row) const {
    const int32_t x = ColumnX(col), y = RowY(row);
    return {x, y, x + sheet_.ColWidth(col), y + sheet_.RowHeight(row)};
}

// Scrolled-out columns and rows are skipped so they cannot match; a point past every cell leaves
// -1 and returns false.
bool cuiGrid::CellAt(const QPoint& pos, int32_t& col, int32_t& row) const {
    col = row = -1;
    for (int32_t c = 0; c < sheet_.ColCount(); ++c) {
        if (c >= sheet_.GridFixedCols() && c < leftCol_) continue;
        const int32_t x = ColumnX(c);
        if (pos.x() >= x && pos.x() < x + sheet_.ColWidth(c)) {
            col = c;
            break;
        }
    }
    for (int32_t r = 0; r < sheet_.RowCount(); ++r) {
        if (r >= sheet_.GridFixedRows() && r < topRow_) continue;
        const int32_t y = RowY(r);
        if (pos.y() >= y && pos.y() < y + sheet_.RowHeight(r)) {
            row = r;
            break;
        }
    }
    return col >= 0 && row >= 0;
}

// Counts columns from leftCol_ whose left edge lies inside the viewport, so a last partly shown
// one counts. Example: width 100, fixed 20, columns of 30: edges at 20, 50 and 80 give 3.
int32_t cuiGrid::VisibleCols() const {
    int32_t n = 0, x = FixedWidth();
    for (int32_t c = leftCol_; c < sheet_.ColCount() && x < viewport()->width(); ++c, ++n) x += sheet_.ColWidth(c);
    return n;
}

int32_t cuiGrid::VisibleRows() const {
    int32_t n = 0, y = FixedHeight();
    for (int32_t r = topRow_; r < sheet_.RowCount() && y < viewport()->height(); ++r, ++n) y += sheet_.RowHeight(r);
    return n;
}

void cuiGrid::SetTopLeft(int32_t leftCol, int32_t topRow) {
    // The std::max keeps the upper bound no lower than the fixed count, as std::clamp needs, when
    // there are no scrolled columns.
    leftCol_ = std::clamp(leftCol, sheet_.GridFixedCols(), std::max(sheet_.GridFixedCols(), sheet_.ColCount() - 1));
    topRow_ = std::clamp(topRow, sheet_.GridFixedRows(), std::max(sheet_.GridFixedRows(), sheet_.RowCount() - 1));
    UpdateScrollBars();
    viewport()->update();
}

void cuiGrid::MakeVisible(int32_t col, int32_t row) {
    // Before the first layout the viewport has no size yet; showEvent brings the cursor in view.
    if (!isVisible()) return;
    // Fixed cells never scroll, so only a scrolled column or row moves the view. Moving stops at
    // the cell itself, so a cell wider than the view is shown at its left edge.
    int32_t left = leftCol_, top = topRow_;
    if (col >= sheet_.GridFixedCols()) {
        if (col < left) left = col;
        while (left < col && ColumnXFrom(left, col) + sheet_.ColWidth(col) > viewport()->width()) ++left;
    }
    if (row >= sheet_.GridFixedRows()) {
        if (row < top) top = row;
        while (top < row && RowYFrom(top, row) + sheet_.RowHeight(row) > viewport()->height()) ++top;
    }
    if (left != leftCol_ || top != topRow_) SetTopLeft(left, top);
}

// The last left column (top row) that still fills the view: scrolling stops there.
int32_t cuiGrid::LastLeftCol() const {
    // Takes columns back from the end while each fits in what is left of the view. Example: width
    // 100, fixed 20, ten columns of 30: room 80, columns 9 and 8 fit, leaving 20, so the result is
    // 8. If even the last column does not fit, c stays at ColCount and is cut back to ColCount-1.
    int32_t room = viewport()->width() - FixedWidth(), c = sheet_.ColCount();
    while (c > sheet_.GridFixedCols() && room >= sheet_.ColWidth(c - 1)) room -= sheet_.ColWidth(--c);
    return std::max(sheet_.GridFixedCols(), std::min(c, sheet_.ColCount() - 1));
}

int32_t cuiGrid::LastTopRow() const {
    int32_t room = viewport()->height() - FixedHeight(), r = sheet_.RowCount();
    while (r > sheet_.GridFixedRows() && room >= sheet_.RowHeight(r - 1)) room -= sheet_.RowHeight(--r);
    return std::max(sheet_.GridFixedRows(), std::min(r, sheet_.RowCount() - 1));
}

void cuiGrid::UpdateScrollBars() {
    // setRange and setValue may call scrollContentsBy; the flag stops it from copying half-set bar
    // values into leftCol_ and topRow_.
    syncingBars_ = true;
    horizontalScrollBar()->setRange(sheet_.GridFixedCols(), LastLeftCol());
    verticalScrollBar()->setRange(sheet_.GridFixedRows(), LastTopRow());
    // The page step is the count of cells shown, at least 1, so a page click moves by one
    // screenful.
    horizontalScrollBar()->setPageStep(std::max(1, VisibleCols()));
    verticalScrollBar()->setPageStep(std::max(1, VisibleRows()));
    horizontalScrollBar()->setValue(leftCol_);
    verticalScrollBar()->setValue(topRow_);
    syncingBars_ = false;
}

// Thumb tracking: the view follows the bars as they move.
void cuiGrid::scrollContentsBy(int, int) {
    if (syncingBars_) return;
    leftCol_ = horizontalScrollBar()->value();
    topRow_ = verticalScrollBar()->value();
    // The editor stays at a fixed place in the viewport, so an edit in progress is committed
    // before the cells move under it.
    if (editor_->isVisible()) sheet_.CommitEditor();
    viewport()->update();
}

void cuiGrid::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    // The viewport has its real size only now, so the ranges are set again and the cursor cell
    // brought into view.
    UpdateScrollBars();
    MakeVisible(sheet_.Col(), sheet_.Row());
}

void cuiGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

// ---------------------------------------------------------------------------------------------
// Painting

void cuiGrid::InvalidateCell(int32_t col, int32_t row) {
    // A cell joined to its left neighbour carries kJoinLeft; the walk finds the whole joined span
    // so that all of it is redrawn.
    ++invalidated_;
    int32_t first = col, last = col;
    while (first > 0 && sheet_.CapsuleAt(first, row).Has(cmcCellCapsule::kJoinLeft)) --first;
    while (last + 1 < sheet_.ColCount() && sheet_.CapsuleAt(last + 1, row).Has(cmcCellCapsule::kJoinLeft)) ++last;
    const platform::Box a = CellRect(first, row), b = CellRect(last, row);
    // The width runs from the first cell's left edge to the last cell's right edge.
    viewport()->update(QRect(a.left, a.top, b.right - a.left, b.Height()));
}

void cuiGrid::InvalidateAll() {
    viewport()->update();
}

void cuiGrid::RowsChanged() {
    // When rows are removed the top row is pulled back to the last one that still fills the view,
    // so no empty space is left below.
    SetTopLeft(leftCol_, std::min(topRow_, LastTopRow()));
}

void cuiGrid::RepaintNow() {
    // Unlike update, repaint paints at once, before returning.
    viewport()->repaint();
}

void cuiGrid::Pause(int32_t ms) {
    // Blocks the GUI thread for the time given; zero or less returns at once.
    if (ms > 0) QThread::msleep(static_cast<unsigned long>(ms));
}

void cuiGrid::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    // Needed because of WA_OpaquePaintEvent; an empty sheet shows only this background.
    painter.fillRect(event->rect(), platform::ToQColor(sheet_.BasicCell().color));
    if (sheet_.ColCount() == 0 || sheet_.RowCount() == 0) return;
    platform::QtCanvas canvas(painter, images_);
    // Focused counts the editor's focus too, so cells keep their focused look while editing.
    CellPainter::View view{hasFocus() || editor_->hasFocus(), editor_->isVisible(), images_ && !images_->empty()};
    const QRect dirty = event->rect();
    // A cell with joined cells to its right is painted once, over the whole span, from its last
    // cell: the painter stretches the owner back over the span.
    auto paintCell = [&](int32_t c, int32_t r) {
        // Only a span's owner paints; cells joined to the left are covered by it.
        if (sheet_.CapsuleAt(c, r).Has(cmcCellCapsule::kJoinLeft)) return;
        int32_t last = c;
        while (last + 1 < sheet_.ColCount() && sheet_.CapsuleAt(last + 1, r).Has(cmcCellCapsule::kJoinLeft)) ++last;
        // A span wholly scrolled out to the left is skipped; one that starts out of view but ends
        // inside is still painted.
        if (c >= sheet_.GridFixedCols() && last < leftCol_) return;
        const platform::Box first = CellRect(c, r), b = CellRect(last, r);
        QRect span(first.left, b.top, b.right - first.left, b.Height());
        // Scrolled cells never paint over the fixed columns.
        if (c >= sheet_.GridFixedCols()) span.setLeft(std::max(span.left(), FixedWidth()));
        // Spans that are empty after cutting or lie outside the dirty area are not drawn.
        if (span.width() < 1 || span.height() < 1 || !dirty.intersects(span)) return;
        painter.save();
        painter.setClipRect(span);
        // Draws at the span's last cell with that cell's box, inside the clip of the whole span.
        CellPainter::Draw(sheet_, canvas, last, r, b, view);
        painter.restore();
    };
    const int32_t fixedRows = sheet_.GridFixedRows();
    // Columns loop from 0, not leftCol_, so spans starting left of the view are found; paintCell
    // drops those fully scrolled out.
    const int32_t lastCol = std::min(sheet_.ColCount(), leftCol_ + VisibleCols() + 1);
    const int32_t lastRow = std::min(sheet_.RowCount(), topRow_ + VisibleRows() + 1);
    for (int32_t r = 0; r < lastRow; ++r) {
        // Rows scrolled out above the top row are skipped.
        if (r >= fixedRows && r < topRow_) continue;
        for (int32_t c = 0; c < lastCol; ++c) paintCell(c, r);
    }
}

// ---------------------------------------------------------------------------------------------
// Keys, mouse, focus

void cuiGrid::keyPressEvent(QKeyEvent* event) {
    // ctrlOnly holds only for Control without Shift or Alt.
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrlOnly =
        (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) == Qt::ControlModifier;
    // Ctrl+Up and Ctrl+Down are menu keys (carry up and down) before they are moves.
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && (event->modifiers() & Qt::ControlModifier) &&
        MenuKey(event))
        return;
    switch (event->key()) {
        case Qt::Key_PageUp:
            return sheet_.KeyDown(cuiSheet::kKeyPageUp, shift);
        case Qt::Key_PageDown:
            return sheet_.KeyDown(cuiSheet::kKeyPageDown, shift);
        case Qt::Key_Home:
        case Qt::Key_End:
            // Home and End are consumed and do nothing.
            return;
        case Qt::Key_Left:
            return sheet_.KeyDown(cuiSheet::kKeyLeft, shift);
        case Qt::Key_Right:
            return sheet_.KeyDown(cuiSheet::kKeyRight, shift);
        case Qt::Key_Up:
            return sheet_.KeyDown(cuiSheet::kKeyUp, shift, ctrlOnly);
        case Qt::Key_Down:
            return sheet_.KeyDown(cuiSheet::kKeyDown, shift, ctrlOnly);
        case Qt::Key_Menu:
            // A point of -1 makes ShowPopupMenu place the menu under the cursor cell.
            return ShowCellMenu({-1, -1});
        default:
            break;
    }
    if (MenuKey(event)) return;
    if (event->key() >= Qt::Key_F1 && event->key() <= Qt::Key_F12) {
        // F1 to F12 map in order onto kKeyF1 onwards: F3, for example, sends kKeyF1 + 2.
        sheet_.KeyDown(static_cast<cuiSheet::Key>(cuiSheet::kKeyF1 + (event->key() - Qt::Key_F1)));
        return;
    }
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        event->ignore();  // shortcuts belong to the window
        return;
    }
    int32_t ch = 0;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) ch = cmcCellObj::kEnter;
    if (event->key() == Qt::Key_Backspace) ch = cmcCellObj::kBackspace;
    const QString text = event->text();
    // Only a single character in 32..255 is passed on; anything else is ignored so the parent can
    // handle it.
    if (ch == 0 && text.size() == 1 && text[0].unicode() >= 32 && text[0].unicode() < 256) ch = text[0].unicode();
    if (ch == 0) {
        event->ignore();
        return;
    }
    sheet_.KeyPress(ch);
}

void cuiGrid::keyReleaseEvent(QKeyEvent* event) {
    QAbstractScrollArea::keyReleaseEvent(event);
}

void cuiGrid::mousePressEvent(QMouseEvent* event) {
    // Focus is taken first, so the sheet sees focus before the press.
    setFocus(Qt::MouseFocusReason);
    int32_t col, row;
    if (!CellAt(event->position().toPoint(), col, row)) return;
    // MouseDown's result tells whether the cell menu should open at the press point.
    const bool menu = sheet_.MouseDown(ButtonOf(event->button()), col, row, event->modifiers() & Qt::ShiftModifier);
    // The drag timer runs only for the left button and stops on release or focus loss.
    if (event->button() == Qt::LeftButton) dragTimer_.start();
    if (menu) ShowCellMenu({event->position().toPoint().x(), event->position().toPoint().y()});
}

void cuiGrid::mouseReleaseEvent(QMouseEvent* event) {
    dragTimer_.stop();
    int32_t col, row;
    // The release is sent even outside any cell, then with column and row -1.
    CellAt(event->position().toPoint(), col, row);
    sheet_.MouseUp(ButtonOf(event->button()), col, row);
}

void cuiGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    int32_t col, row;
    if (CellAt(event->position().toPoint(), col, row)) sheet_.DoubleClick(col, row);
}

void cuiGrid::mouseMoveEvent(QMouseEvent* event) {
    // The position is kept even outside the cells, since OnDragScroll needs it there.
    dragPos_ = event->position().toPoint();
    int32_t col, row;
    if (!CellAt(dragPos_, col, row)) return;
    if (event->buttons() & (Qt::LeftButton | Qt::MiddleButton)) {
        // A left or middle drag extends the selection, and only when the pointer reaches another
        // cell; without those buttons the move is reported as hover.
        if (col != sheet_.Col() || row != sheet_.Row()) sheet_.SelectCell(col, row, true);
    } else {
        sheet_.MouseMove(col, row);
    }
}

void cuiGrid::OnDragScroll() {
    const QRect area = viewport()->rect();
    // -1 when the pointer is left of the scrolled area (over the fixed columns or outside), 1 past
    // the right edge, otherwise 0; rows work the same way.
    const int32_t dx = dragPos_.x() < FixedWidth() ? -1 : dragPos_.x() >= area.width() ? 1 : 0;
    const int32_t dy = dragPos_.y() < FixedHeight() ? -1 : dragPos_.y() >= area.height() ? 1 : 0;
    if (dx != 0 || dy != 0) sheet_.TimedScroll(dx, dy);
}

void cuiGrid::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    sheet_.FocusChanged(true);
}

void cuiGrid::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    dragTimer_.stop();
    // Focus going to the grid's own editor is not leaving the sheet.
    if (editor_->hasFocus()) return;
    // Opening a menu (the Edit menu carries this sheet's commands) is not leaving the sheet.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::MenuBarFocusReason) return;
    sheet_.FocusChanged(false);
}

// ---------------------------------------------------------------------------------------------
// In-place editor

void cuiGrid::ShowEditor(const platform::Box& box, const platform::Font& font, const std::string& text,
                         int32_t selStart, int32_t selLength) {
    editor_->setGeometry(box.left, box.top, box.Width(), box.Height());
    editor_->setFont(platform::ToQFont(font));
    editor_->setText(platform::ToQString(text));
    editor_->setSelection(selStart, selLength);
    // With nothing selected, the cursor is placed at selStart.
    if (selLength == 0) editor_->setCursorPosition(selStart);
    editor_->show();
    editor_->setFocus(Qt::OtherFocusReason);
}

void cuiGrid::HideEditor() {
    // Read before hiding, since hiding moves the focus; the grid takes it back only if the editor
    // had it.
    const bool focused = editor_->hasFocus();
    editor_->hide();
    if (focused) setFocus(Qt::OtherFocusReason);
    viewport()->update();
}

bool cuiGrid::EditorVisible() const {
    return editor_->isVisible();
}

std::string cuiGrid::EditorText() const {
    return platform::FromQString(editor_->text());
}

bool cuiGrid::eventFilter(QObject* watched, QEvent* event) {
    // Only the editor's events are handled here; all others go to the base class.
    if (watched != editor_) return QAbstractScrollArea::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        cuiSheet::Key k{};
        switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                k = cuiSheet::kKeyEnter;
                break;
            case Qt::Key_Escape:
                k = cuiSheet::kKeyEscape;
                break;
            case Qt::Key_Up:
                k = cuiSheet::kKeyUp;
                break;
            case Qt::Key_Down:
                k = cuiSheet::kKeyDown;
                break;
            case Qt::Key_PageUp:
                k = cuiSheet::kKeyPageUp;
                break;
            case Qt::Key_PageDown:
                k = cuiSheet::kKeyPageDown;
                break;
            default:
                return false;
        }
        // EditorKey's result decides whether the key is consumed; keys not listed stay with the
        // line edit.
        return sheet_.EditorKey(k);
    }
    if (event->type() == QEvent::FocusOut && editor_->isVisible()) {
        auto* focus = static_cast<QFocusEvent*>(event);
        // A menu popping up over the editor is not the user leaving it.
        if (focus->reason() != Qt::PopupFocusReason) sheet_.CommitEditor();
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Popup menu and popup windows

// The menu shows a copy of the sheet's menu, and the Qt menu is freed from the event loop: the
// command chosen may take the focus (the sheet drops its menu) or replace the sheet and this grid
// (they are freed later too) while the menu's own handlers are still running.
void cuiGrid::ShowPopupMenu(cuiMenu& menu, platform::Point at) {
    // Shared so the copy stays alive as long as any action's handler holds it.
    std::shared_ptr<cuiMenu> shown = menu.Copy();
    CellCodec codec = [this](cmcCellObj& r, bool allow) { return sheet_.Codec(r, allow); };
    shown->Refresh(codec, this, &sheet_.CapsuleAt(sheet_.Col(), sheet_.Row()));
    QPointer<QMenu> popup = new QMenu(this);
    // Checked in the handler, so a click after the grid is freed does nothing.
    QPointer<cuiGrid> self = this;
    FillMenu(popup, *shown, shown->Items(), [shown, self, codec](const cuiMenu::Item& item) {
        if (self) shown->Click(item, codec, self.data(), nullptr);
    });
    QPoint pos(at.x, at.y);
    if (at.x < 0) {
        const platform::Box b = CellRect(sheet_.Col(), sheet_.Row());
        // With no point given, the menu opens 8 pixels right of the cursor cell's left edge, at
        // its bottom.
        pos = QPoint(b.left + 8, b.bottom);
    }
    // exec runs a nested event loop and returns once the menu closes.
    popup->exec(viewport()->mapToGlobal(pos));
    // The QPointer is null if the menu was already freed.
    if (popup) popup->deleteLater();
}

void cuiGrid::ShowCellMenu(platform::Point at) {
    // A grid let go while its press was handled (a question let the sheet change) shows nothing.
    if (!isVisible()) return;
    if (cuiMenu* menu = sheet_.PopupMenu()) ShowPopupMenu(*menu, at);
}

// A key the cell's popup menu shows for one of its items runs that item, as choosing it would.
bool cuiGrid::MenuKey(QKeyEvent* event) {
    const cuiMenu* menu = sheet_.PopupMenu();
    // Enter is left out so it always reaches editing.
    if (!menu || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return false;
    // The keypad modifier is dropped so keypad keys match the shortcuts written for the main keys.
    const QKeySequence pressed(QKeyCombination(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(event->key())));
    std::function<const cuiMenu::Item*(const std::vector<cuiMenu::Item>&)> find =
        [&](const std::vector<cuiMenu::Item>& items) -> const cuiMenu::Item* {
        // Depth-first over all items and their children; only items with both a shortcut and a
        // capsule count.
        for (const cuiMenu::Item& item : items) {
            if (!item.shortcut.empty() && item.capsule &&
                QKeySequence(platform::ToQString(item.shortcut), QKeySequence::PortableText) == pressed)
                return &item;
            if (const cuiMenu::Item* found = find(item.children)) return found;
        }
        return nullptr;
    };
    const cuiMenu::Item* item = find(menu->Items());
    if (!item) return false;
    // Its state as the menu would show it now.
    std::unique_ptr<cuiMenu> states = menu->Copy();
    CellCodec codec = [this](cmcCellObj& r, bool allow) { return sheet_.Codec(r, allow); };
    states->Refresh(codec, this, &sheet_.CapsuleAt(sheet_.Col(), sheet_.Row()));
    const int32_t label = item->capsule->label;
    const cuiMenu::Item* now = states->FindCell(label, item->capsule->index);
    // A disabled or hidden item does nothing, but the key still counts as handled and true is
    // returned.
    if (now && now->enabled && now->visible) sheet_.MenuCommand(label);
    return true;
}

void cuiGrid::ClosePopupWindow() {
    // Closes the window holding the grid only when it is a separate popup window.
    if (QWidget* w = window(); w && w != this && (w->windowFlags() & Qt::Popup)) w->close();
}
