#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/Dialogs.h"

namespace platform {

// Message boxes on the desktop, owned by the given window (the main window once it exists).
class QtDialogs final : public Dialogs {
public:
    void SetOwner(QWidget* owner) { owner_ = owner; }
    MsgAnswer MessageBox(const std::string& text, const std::string& caption, MsgIcon icon,
                         MsgButtons buttons) override;
    void Beep() override;
    std::optional<std::string> GetOpenFileName(const FileDialogOptions& options) override;
    std::optional<std::string> GetSaveFileName(const FileDialogOptions& options) override;
    bool ShowHelp(const std::string& path) override;

private:
    QPointer<QWidget> owner_;
};

// "Clone files (*.cln)|*.cln|All files (*.*)|*.*" as Qt writes it: "Clone files (*.cln);;All files (*)".
QString QtFileFilter(const std::string& overlayFilter);

// Overlay bytes (Windows-1252 in the file; Latin-1 covers what we ship) to a QString and back.
QString ToQString(const std::string& bytes);
std::string FromQString(const QString& text);
// Overlay text that may carry file names, which are UTF-8 (window captions, menu items, message
// boxes): read as UTF-8 when it is valid UTF-8 (all ASCII is), else as overlay bytes.
QString MessageToQString(const std::string& bytes);
// A file name as the system spells it (UTF-8) and back.
QString PathToQString(const std::string& path);
std::string PathFromQString(const QString& path);

}  // namespace platform
