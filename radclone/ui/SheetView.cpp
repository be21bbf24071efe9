/*
 * Builds the widget that shows one cuiSheet: an optional sunken title label that follows the sheet
 * through a title listener, and a frame that holds the cuiGrid attached to the sheet as its
 * control. The destructor unhooks the listener and deletes the grid before the sheet can go. Adopt
 * lets the view own its sheet, so both end together.
 */
#include "radclone/ui/SheetView.h"

#include <QLabel>
#include <QVBoxLayout>

#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtFont.h"
#include "radclone/sheet/CellNames.h"
#include "radclone/sheet/cuiSheet.h"
#include "radclone/ui/cuiGrid.h"

SheetView::SheetView(cuiSheet& sheet, const std::vector<QPixmap>* images, QWidget* parent)
    : QFrame(parent), sheet_(sheet) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (sheet_.TitleString()) {
        title_ = new QLabel(this);
        title_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        title_->setLineWidth(2);
        title_->setAutoFillBackground(true);
        title_->setTextFormat(Qt::PlainText);
        title_->setMargin(4);
        if (sheet_.TitleFont()) title_->setFont(platform::ToQFont(*sheet_.TitleFont()));
        layout->addWidget(title_);
        UpdateTitle();
        // The listener captures this; the destructor clears it, so the sheet does not call into a
        // freed view.
        sheet_.SetTitleListener([this] { UpdateTitle(); });
    }
    auto* frame = new QFrame(this);
    // Popup sheets get a thin raised frame, and all other sheets a thicker sunken one.
    frame->setFrameStyle(sheet_.PopupMode() ? (QFrame::Panel | QFrame::Raised) : (QFrame::Panel | QFrame::Sunken));
    frame->setLineWidth(sheet_.PopupMode() ? 1 : 2);
    auto* inner = new QVBoxLayout(frame);
    inner->setContentsMargins(2, 2, 2, 2);
    grid_ = new cuiGrid(sheet_, images, frame);
    inner->addWidget(grid_);
    layout->addWidget(frame, 1);
    sheet_.AttachControl(grid_);
}

SheetView::~SheetView() {
    sheet_.SetTitleListener(nullptr);
    // The grid works on the sheet until it goes.
    delete grid_;
    grid_ = nullptr;
}

void SheetView::Adopt(std::unique_ptr<cuiSheet> sheet) {
    // A sheet other than the one shown is not kept and is freed when this returns.
    if (sheet.get() == &sheet_) owned_ = std::move(sheet);
}

void SheetView::UpdateTitle() {
    if (!title_) return;
    title_->setText(platform::ToQString(sheet_.TitleText()));
    QPalette p = title_->palette();
    p.setColor(QPalette::Window, platform::ToQColor(sheet_.TitleColor()));
    // The title font's colour unless the sheet gives its title a colour of its own.
    uint32_t text = sheet_.TitleTextColor();
    // kClWindowText is taken to mean the sheet set no title colour of its own.
    if (text == kClWindowText && sheet_.TitleFont()) text = sheet_.TitleFont()->color;
    p.setColor(QPalette::WindowText, platform::ToQColor(text));
    title_->setPalette(p);
}
