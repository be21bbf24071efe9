/*
 * Reports the primary screen's size and work area through Qt, falling back to a 1024 by 768
 * rectangle at the origin whenever Qt has no primary screen.
 */
#include "platform/qt/QtScreen.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {

namespace {
QScreen* Primary() {
    return QGuiApplication::primaryScreen();
}
}  // namespace

int QtScreen::Width() const {
    return Primary() ? Primary()->geometry().width() : 1024;
}

int QtScreen::Height() const {
    return Primary() ? Primary()->geometry().height() : 768;
}

Rect QtScreen::WorkArea() const {
    if (!Primary()) return Rect{0, 0, 1024, 768};
    QRect r = Primary()->availableGeometry();
    return Rect{r.left(), r.top(), r.width(), r.height()};
}

}  // namespace platform
