#pragma once

#include <optional>
#include <string>

namespace platform {

enum class MsgIcon { None, Information, Question, Warning, Error };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

// What an open or save dialog starts with. The filter is in the overlay's form:
// "Clone files (*.cln)|*.cln|All files (*.*)|*.*".
struct FileDialogOptions {
    std::string defaultExtension;
    std::string filter;
    std::string initialDirectory;
    std::string fileName;
};

// Everything the programs ask of the desktop's standard dialogs. The Qt implementation shows
// real boxes; the command-line tools print to stderr; tests script the answers.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Texts are bytes in the overlay's single-byte code page.
    virtual MsgAnswer MessageBox(const std::string& text, const std::string& caption, MsgIcon icon,
                                 MsgButtons buttons) = 0;
    virtual void Beep() {}
    // The chosen existing file, or nothing when the user cancelled.
    virtual std::optional<std::string> GetOpenFileName(const FileDialogOptions&) { return std::nullopt; }
    // The chosen file to write (overwriting confirmed), or nothing when the user cancelled.
    virtual std::optional<std::string> GetSaveFileName(const FileDialogOptions&) { return std::nullopt; }
    // Opens an HTML help file in the desktop's browser; false when it does not exist or cannot be shown.
    virtual bool ShowHelp(const std::string& path) {
        (void)path;
        return false;
    }
};

// Prints the text of every box on stderr and answers with the box's first button.
class StderrDialogs final : public Dialogs {
public:
    MsgAnswer MessageBox(const std::string& text, const std::string& caption, MsgIcon icon,
                         MsgButtons buttons) override;
};

// The dialogs the process uses for messages that have no owner to ask (fatal faults).
// Defaults to StderrDialogs; a windowed program installs its own at start-up.
Dialogs& ProcessDialogs();
// Installs d (not owned) and returns the previous one; nullptr restores the default.
Dialogs* SetProcessDialogs(Dialogs* d);

}  // namespace platform
