#include "QtDialogs.h"

#include <QApplication>
#include <QMessageBox>

namespace platform {

QString ToQString(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string FromQString(const QString& text) {
    QByteArray latin = text.toLatin1();
    return std::string(latin.constData(), static_cast<size_t>(latin.size()));
}

MsgAnswer QtDialogs::MessageBox(const std::string& text, const std::string& caption, MsgIcon icon,
                                MsgButtons buttons) {
    QMessageBox::Icon qicon = QMessageBox::NoIcon;
    switch (icon) {
        case MsgIcon::Information: qicon = QMessageBox::Information; break;
        case MsgIcon::Question: qicon = QMessageBox::Question; break;
        case MsgIcon::Warning: qicon = QMessageBox::Warning; break;
        case MsgIcon::Error: qicon = QMessageBox::Critical; break;
        case MsgIcon::None: break;
    }
    QMessageBox::StandardButtons qbuttons = QMessageBox::Ok;
    switch (buttons) {
        case MsgButtons::Ok: qbuttons = QMessageBox::Ok; break;
        case MsgButtons::OkCancel: qbuttons = QMessageBox::Ok | QMessageBox::Cancel; break;
        case MsgButtons::YesNo: qbuttons = QMessageBox::Yes | QMessageBox::No; break;
        case MsgButtons::YesNoCancel: qbuttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    }
    QMessageBox box(qicon, ToQString(caption), ToQString(text), qbuttons, owner_.data());
    switch (box.exec()) {
        case QMessageBox::Cancel: return MsgAnswer::Cancel;
        case QMessageBox::Yes: return MsgAnswer::Yes;
        case QMessageBox::No: return MsgAnswer::No;
        case QMessageBox::Ok: return MsgAnswer::Ok;
        default:
            // Closing the box with Escape or the title bar: the safe answer.
            return buttons == MsgButtons::Ok ? MsgAnswer::Ok
                   : buttons == MsgButtons::YesNo ? MsgAnswer::No
                                                   : MsgAnswer::Cancel;
    }
}

void QtDialogs::Beep() { QApplication::beep(); }

}  // namespace platform
