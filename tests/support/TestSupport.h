#pragma once

#include <deque>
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
    void Answer(platform::MsgAnswer a) { answers_.push_back(a); }
    const std::vector<Box>& Boxes() const { return boxes_; }
    void Clear() { boxes_.clear(); }

private:
    std::vector<Box> boxes_;
    std::deque<platform::MsgAnswer> answers_;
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

}  // namespace testing_support

namespace testing_support {

struct ProcessResult {
    int exitCode = -1;  // the exit status, or 128 + signal number
    std::string out;
    std::string err;
};
// Runs a program with arguments, optional extra environment ("NAME=value"), and collects both
// output streams. stdin is /dev/null.
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});

}  // namespace testing_support
