#pragma once

#include <sys/types.h>
#include <deque>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Dialogs.h"

namespace testing_support {

// A Dialogs double: records every box and answers from a script (OK/Yes by default).
class ScriptedDialogs final : public platform::Dialogs {
public:
    struct Box {
        std::string text;
        std::string caption;
        platform::MsgIcon icon;
        platform::MsgButtons buttons;
    };
    platform::MsgAnswer MessageBox(const std::string& text, const std::string& caption, platform::MsgIcon icon,
                                   platform::MsgButtons buttons) override;
    std::optional<std::string> GetOpenFileName(const platform::FileDialogOptions& o) override;
    std::optional<std::string> GetSaveFileName(const platform::FileDialogOptions& o) override;
    // Help files asked for; a file that exists counts as shown.
    bool ShowHelp(const std::string& path) override;
    const std::vector<std::string>& HelpShown() const { return help_; }
    void Answer(platform::MsgAnswer a) { answers_.push_back(a); }
    // Runs while each box is up, before it is answered: a window test lets a real window take the
    // focus there, as a message box does.
    void WhileBoxShows(std::function<void()> f) { whileBox_ = std::move(f); }
    // The next file dialog returns this path (nothing = cancelled).
    void AnswerFile(std::optional<std::string> path) { files_.push_back(std::move(path)); }
    const std::vector<platform::FileDialogOptions>& FileDialogs() const { return fileDialogs_; }
    const std::vector<Box>& Boxes() const { return boxes_; }
    void Clear() { boxes_.clear(); }

private:
    std::vector<Box> boxes_;
    std::deque<platform::MsgAnswer> answers_;
    std::deque<std::optional<std::string>> files_;
    std::vector<platform::FileDialogOptions> fileDialogs_;
    std::vector<std::string> help_;
    std::function<void()> whileBox_;
    std::optional<std::string> NextFile(const platform::FileDialogOptions& o);
};

// A directory under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    std::string Write(const std::string& name, const std::string& content) const;

private:
    std::string path_;
};

std::string ReadFile(const std::string& path);

// Clone-file text (16-byte data lines from 0x0000) with the byte at address replaced by the two
// hex digits given; the text unchanged when no line holds the address.
std::string CloneTextWithByte(std::string text, int address, const char* hex);

}  // namespace testing_support

namespace testing_support {

struct ProcessResult {
    int exitCode = -1;  // the exit status, or 128 + signal number
    int signal = 0;     // the signal that ended the program, 0 when it exited
    std::string out;
    std::string err;
};
// Runs a program with arguments, optional extra environment ("NAME=value"), and collects both
// output streams. stdin is /dev/null. whileRunning, when given, is called with the program's
// process id once it has started (to signal it, say).
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                         const std::function<void(pid_t)>& whileRunning = nullptr);

// Runs body in a forked child that is an ordinary user: a root test run drops to nobody
// (uid and gid 65534, no supplementary groups) first. Returns body's result, -1 when the child
// could not drop its privileges or died.
int AsUnprivilegedUser(const std::function<int()>& body);

}  // namespace testing_support
