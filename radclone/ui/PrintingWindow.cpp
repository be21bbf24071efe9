#include "radclone/ui/PrintingWindow.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "platform/qt/QtDialogs.h"
#include "radclone/ui/MainDialogs.h"

using platform::ToQString;

PrintingWindow::PrintingWindow(QWidget* owner, const std::string& caption, const std::string& label,
                               const std::string& button, std::function<void()> cancel)
    : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), owner_(owner) {
    setWindowTitle(ToQString(caption));
    setWindowModality(Qt::NonModal);
    label_ = new QLabel(ToQString(label), this);
    label_->setTextFormat(Qt::PlainText);
    label_->adjustSize();
    button_ = new QPushButton(ToQString(button), this);
    button_->setDefault(true);
    button_->setAutoDefault(true);
    connect(button_, &QPushButton::clicked, this, [cancel = std::move(cancel)] { cancel(); });

    // Two label widths wide, three times (label + button) high; the label two label heights
    // down, the button 1.2 label widths wide and 1.5 button heights above the bottom.
    const QSize text = label_->size();
    const int buttonHeight = button_->sizeHint().height();
    const int width = 2 * text.width(), height = 3 * (text.height() + buttonHeight);
    setFixedSize(width, height);
    label_->move((width - text.width()) / 2, 2 * text.height());
    const int buttonWidth = text.width() * 6 / 5;
    button_->setGeometry((width - buttonWidth) / 2, height - buttonHeight * 3 / 2, buttonWidth, buttonHeight);

    if (owner_) {
        owner_->setEnabled(false);
        const QRect work = owner_->screen() ? owner_->screen()->availableGeometry() : owner_->frameGeometry();
        move(PlaceDialog(owner_->frameGeometry(), frameGeometry().size(), work));
    }
    // The owner is disabled; the window itself must take the click and the keys.
    setEnabled(true);
}

PrintingWindow::~PrintingWindow() {
    if (!owner_) return;
    owner_->setEnabled(true);
    owner_->activateWindow();
    owner_->setFocus();
}

// Escape and Enter press the button, as a dialog's cancel and default button.
void PrintingWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        button_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}
