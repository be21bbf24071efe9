/*
 * Bridges the program's dialog interface and its byte strings to Qt. Each use of text has its own
 * encoding: overlay bytes are Latin-1, file paths are UTF-8, and messages are UTF-8 with a Latin-1
 * fallback. Message boxes and file dialogs run modally through exec, with the owner window as
 * parent while it still exists. Overlay file filters are rewritten into Qt's filter syntax before
 * they are shown.
 */
#include "platform/qt/QtDialogs.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringDecoder>
#include <QStringList>

namespace platform {

QString ToQString(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string FromQString(const QString& text) {
    // Characters above U+00FF do not survive the round trip.
    QByteArray latin = text.toLatin1();
    return std::string(latin.constData(), static_cast<size_t>(latin.size()));
}

QString MessageToQString(const std::string& bytes) {
    // The decoder is stateless, so hasError reflects only this one string.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // One invalid sequence sends the whole string through Latin-1: a lone byte 0xE9 is not valid
    // UTF-8, so it shows as é.
    return utf8.hasError() ? ToQString(bytes) : text;
}

QString PathToQString(const std::string& path) {
    return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
}

std::string PathFromQString(const QString& path) {
    const QByteArray bytes = path.toUtf8();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

MsgAnswer QtDialogs::MessageBox(const std::string& text, const std::string& caption, MsgIcon icon, MsgButtons buttons) {
    QMessageBox::Icon qicon = QMessageBox::NoIcon;
    switch (icon) {
        case MsgIcon::Information:
            qicon = QMessageBox::Information;
            break;
        case MsgIcon::Question:
            qicon = QMessageBox::Question;
            break;
        case MsgIcon::Warning:
            qicon = QMessageBox::Warning;
            break;
        case MsgIcon::Error:
            qicon = QMessageBox::Critical;
            break;
        case MsgIcon::None:
            break;
    }
    QMessageBox::StandardButtons qbuttons = QMessageBox::Ok;
    switch (buttons) {
        case MsgButtons::Ok:
            qbuttons = QMessageBox::Ok;
            break;
        case MsgButtons::OkCancel:
            qbuttons = QMessageBox::Ok | QMessageBox::Cancel;
            break;
        case MsgButtons::YesNo:
            qbuttons = QMessageBox::Yes | QMessageBox::No;
            break;
        case MsgButtons::YesNoCancel:
            qbuttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
            break;
    }
    // owner_ is a QPointer: once the window is destroyed, data() gives null and the box has no
    // parent.
    QMessageBox box(qicon, MessageToQString(caption), MessageToQString(text), qbuttons, owner_.data());
    // exec blocks in a nested event loop until the box closes.
    switch (box.exec()) {
        case QMessageBox::Cancel:
            return MsgAnswer::Cancel;
        case QMessageBox::Yes:
            return MsgAnswer::Yes;
        case QMessageBox::No:
            return MsgAnswer::No;
        case QMessageBox::Ok:
            return MsgAnswer::Ok;
        // For example, Escape on a Yes/No box answers No, and on an OK/Cancel or Yes/No/Cancel box
        // it answers Cancel.
        default:
            // Closing the box with Escape or the title bar: the safe answer.
            return buttons == MsgButtons::Ok      ? MsgAnswer::Ok
                   : buttons == MsgButtons::YesNo ? MsgAnswer::No
                                                  : MsgAnswer::Cancel;
    }
}

void QtDialogs::Beep() {
    QApplication::beep();
}

}  // namespace platform

namespace platform {

QString QtFileFilter(const std::string& overlayFilter) {
    // Parts are read as pairs of description and patterns. A trailing description without patterns
    // is dropped, and an empty filter gives an empty result.
    QStringList parts = ToQString(overlayFilter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        QString patterns = parts[i + 1];
        // "*.txt;*.log" becomes "*.txt *.log", because Qt separates patterns with spaces.
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt's "*.*" needs a dot in the name, while "*" also matches names without an extension.
        patterns.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        // The description already names the patterns in most overlays; Qt takes them from the
        // last parenthesis, so make sure it holds the real ones.
        description.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        // A description that does not end in ')' gets the patterns appended: "Text" with "*.txt"
        // becomes "Text (*.txt)".
        if (!description.endsWith(QLatin1Char(')'))) description += QStringLiteral(" (") + patterns + QLatin1Char(')');
        filters << description;
    }
    // Qt separates whole filters with ";;".
    return filters.join(QStringLiteral(";;"));
}

namespace {

std::optional<std::string> RunFileDialog(QWidget* owner, const FileDialogOptions& o, bool save) {
    QFileDialog dialog(owner);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving accepts a new name, while opening requires an existing file.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setNameFilter(QtFileFilter(o.filter));
    // Qt adds this suffix when the typed name has none.
    dialog.setDefaultSuffix(ToQString(o.defaultExtension));
    if (!o.initialDirectory.empty()) dialog.setDirectory(PathToQString(o.initialDirectory));
    if (!o.fileName.empty()) dialog.selectFile(PathToQString(o.fileName));
    dialog.setSizeGripEnabled(true);
    // Cancelling, or accepting with no file selected, gives nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    // Only the first selected file is returned, spelled in UTF-8.
    return PathFromQString(dialog.selectedFiles().first());
}

}  // namespace

std::optional<std::string> QtDialogs::GetOpenFileName(const FileDialogOptions& options) {
    return RunFileDialog(owner_.data(), options, false);
}

std::optional<std::string> QtDialogs::GetSaveFileName(const FileDialogOptions& options) {
    return RunFileDialog(owner_.data(), options, true);
}

bool QtDialogs::ShowHelp(const std::string& path) {
    const QString file = PathToQString(path);
    // A missing path or a directory gives false without asking the desktop.
    if (!QFileInfo(file).isFile()) return false;
    // The result is whether the desktop accepted the URL.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

}  // namespace platform
