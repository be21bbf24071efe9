/*
 * Shows a transfer's progress in a tool window owned by the main window: an activity line, a
 * sunken panel holding the block bar, a status line and Cancel. The manager calls ShowProgress,
 * which resets the bar, disables the owner and centres the window on it; then SetProgress,
 * SetActivity and SetStatus as the transfer runs; and CloseProgress, which hides the window and
 * re-enables the owner. The bar holds a reference to lit_ and paints from it, so SetProgress only
 * has to update the count and repaint. Escape, the Cancel button and the close box all call the
 * cancel callback while one is set.
 */
#include "radclone/ui/CloneProgressWindow.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/QtDialogs.h"

class CloneProgressWindow::Bar final : public QWidget {
public:
    // lit_ is a reference to the window's own count; the bar is a child of the window, so it
    // cannot outlive it.
    Bar(QWidget* parent, const int& lit) : QWidget(parent), lit_(lit) { setFixedSize(kBarWidth, kBarHeight); }

protected:
    // Blocks of width / 32, each followed by a one-pixel gap; the owner being disabled must not
    // grey the bar out, so the active colours are used.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QColor window = palette().color(QPalette::Active, QPalette::Window);
        const QColor lit = palette().color(QPalette::Active, QPalette::Highlight);
        p.fillRect(rect(), window);
        // With kBarWidth 256 and 32 blocks, each block is 8 pixels: 7 painted and 1 gap. Any
        // remainder of the width is left in the window colour.
        const int block = width() / indCloneMan::kProgressBlocks;
        for (int i = 0; i < indCloneMan::kProgressBlocks; ++i)
            p.fillRect(i * block, 0, block - 1, height(), i < lit_ ? lit : window);
    }

private:
    const int& lit_;
};

CloneProgressWindow::CloneProgressWindow(const Texts& texts, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      owner_(owner) {
    setWindowTitle(platform::ToQString(texts.caption));
    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    bar_ = new Bar(panel, lit_);
    // The bar sits 16 pixels in from the panel's sides and 8 from its top and bottom, matching the
    // panel's fixed size.
    bar_->move(16, 8);
    panel->setFixedSize(kBarWidth + 32, kBarHeight + 16);

    activity_ = new QLabel(this);
    activity_->setTextFormat(Qt::PlainText);
    status_ = new QLabel(this);
    status_->setTextFormat(Qt::PlainText);
    cancelButton_ = new QPushButton(platform::ToQString(texts.cancel), this);
    cancelButton_->setAutoDefault(false);
    connect(cancelButton_, &QPushButton::clicked, this, &CloneProgressWindow::Cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);
    layout->addWidget(activity_);
    layout->addWidget(panel);
    auto* row = new QHBoxLayout;
    row->addWidget(status_, 1);
    row->addWidget(cancelButton_);
    layout->addLayout(row);
    // Wide enough for the longest activity line and for the caption beside the title bar's buttons.
    const QFontMetrics fm(font());
    setFixedWidth(std::max(panel->width() + 32, fm.horizontalAdvance(windowTitle()) + 8 * fm.height()));
    setFixedHeight(sizeHint().height());
}

void CloneProgressWindow::CentreOnOwner() {
    if (!owner_) return;
    const QRect o = owner_->frameGeometry();
    move(o.center() - QPoint(width() / 2, height() / 2));
}

void CloneProgressWindow::ShowProgress() {
    lit_ = 0;
    if (owner_) owner_->setEnabled(false);
    CentreOnOwner();
    setEnabled(true);
    show();
    raise();
    activateWindow();
    cancelButton_->setFocus(Qt::OtherFocusReason);
}

// LitBlocks turns done/total into a block count; the bar is repainted only when that count
// changes, so frequent calls with little progress cost nothing.
void CloneProgressWindow::SetProgress(int64_t done, int64_t total) {
    int lit = indCloneMan::LitBlocks(done, total);
    if (lit == lit_) return;
    lit_ = lit;
    bar_->update();
}

void CloneProgressWindow::SetActivity(const std::string& text) {
    activity_->setText(platform::MessageToQString(text));
    // The line names the device: the window grows to show it whole.
    const int margins = layout()->contentsMargins().left() + layout()->contentsMargins().right();
    const int wanted = activity_->fontMetrics().horizontalAdvance(activity_->text()) + margins;
    // The width only ever grows; when visible, the window is recentred so it stays over the owner.
    if (wanted > width()) {
        setFixedWidth(wanted);
        if (isVisible()) CentreOnOwner();
    }
}

void CloneProgressWindow::SetStatus(const std::string& text) {
    status_->setText(platform::ToQString(text));
}

// An empty callback disables the button, and the close box then closes the window normally.
void CloneProgressWindow::SetCancel(std::function<void()> cancel) {
    cancel_ = std::move(cancel);
    cancelButton_->setEnabled(cancel_ != nullptr);
}

// The callback is copied before the call, so it may call SetCancel and replace cancel_ without
// destroying the function that is running.
void CloneProgressWindow::Cancel() {
    // The manager closes the window once the transfer has ended.
    if (auto cancel = cancel_) cancel();
}

void CloneProgressWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        Cancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

// While a cancel callback is set, closing is refused and turned into a cancel request.
void CloneProgressWindow::closeEvent(QCloseEvent* event) {
    if (cancel_) {
        event->ignore();
        Cancel();
        return;
    }
    QWidget::closeEvent(event);
}

// Hiding rather than closing bypasses closeEvent's cancel check; the owner is re-enabled and given
// activation and focus back.
void CloneProgressWindow::CloseProgress() {
    hide();
    if (owner_) {
        owner_->setEnabled(true);
        owner_->activateWindow();
        owner_->setFocus();
    }
}
