#pragma once

#include <string>

namespace platform {

enum class MsgIcon { None, Information, Question, Warning, Error };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

// Everything the programs ask of the desktop's standard dialogs. The Qt implementation shows
// real boxes; the command-line tools print to stderr; tests script the answers.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Texts are bytes in the overlay's single-byte code page.
    virtual MsgAnswer MessageBox(const std::string& text, const std::string& caption, MsgIcon icon,
                                 MsgButtons buttons) = 0;
    virtual void Beep() {}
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
