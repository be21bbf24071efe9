// The yardstick of the start-up benchmark: an empty QMainWindow, built as radclone is, that ends
// as soon as its first frame has been painted.

#include <unistd.h>

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

namespace {

class FirstPaint final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() && !done_) {
            done_ = true;
            QTimer::singleShot(0, [] { ::_exit(0); });
        }
        return false;
    }

private:
    bool done_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    FirstPaint watch;
    app.installEventFilter(&watch);
    QMainWindow window;
    window.resize(800, 600);
    window.show();
    return QApplication::exec();
}
