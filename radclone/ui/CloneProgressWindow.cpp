#include "radclone/ui/CloneProgressWindow.h"

#include <QFrame>
#include <QPainter>

class CloneProgressWindow::Bar final : public QWidget {
public:
    Bar(QWidget* parent, const int& lit) : QWidget(parent), lit_(lit) { setFixedSize(kBarWidth, kBarHeight); }

protected:
    // Blocks of width / 32, each followed by a one-pixel gap; the owner being disabled must not
    // grey the bar out, so the active colours are used.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QColor window = palette().color(QPalette::Active, QPalette::Window);
        const QColor lit = palette().color(QPalette::Active, QPalette::Highlight);
        p.fillRect(rect(), window);
        const int block = width() / indCloneMan::kProgressBlocks;
        for (int i = 0; i < indCloneMan::kProgressBlocks; ++i)
            p.fillRect(i * block, 0, block - 1, height(), i < lit_ ? lit : window);
    }

private:
    const int& lit_;
};

CloneProgressWindow::CloneProgressWindow(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), owner_(owner) {
    setWindowTitle(QStringLiteral("Cloning"));
    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    bar_ = new Bar(panel, lit_);
    bar_->move(16, 8);
    panel->setFixedSize(kBarWidth + 32, kBarHeight + 16);
    panel->move(16, 16);
    setFixedSize(panel->width() + 32, panel->height() + 32);
}

void CloneProgressWindow::ShowProgress() {
    lit_ = 0;
    if (owner_) {
        owner_->setEnabled(false);
        QRect o = owner_->frameGeometry();
        move(o.center() - QPoint(width() / 2, height() / 2));
    }
    setEnabled(true);
    show();
}

void CloneProgressWindow::SetProgress(int64_t done, int64_t total) {
    int lit = indCloneMan::LitBlocks(done, total);
    if (lit == lit_) return;
    lit_ = lit;
    bar_->update();
}

void CloneProgressWindow::CloseProgress() {
    hide();
    if (owner_) {
        owner_->setEnabled(true);
        owner_->activateWindow();
        owner_->setFocus();
    }
}
