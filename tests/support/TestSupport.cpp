/*
 * Holds the doubles and helpers behind the tool tests. ScriptedDialogs queues answers and file
 * paths ahead of time, records every request, and falls back to Ok/Yes or cancel when a queue runs
 * dry. TempDir gives each test, and each RunProcess call, a private directory that is removed on
 * destruction. RunProcess spawns a program with its standard output and standard error sent to
 * files in such a directory, waits for it, and reads both files back. AsUnprivilegedUser forks
 * and, when running as root, drops to uid and gid 65534 before running the callback.
 */
#include "tests/support/TestSupport.h"

#include <fcntl.h>
#include <grp.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testing_support {

platform::MsgAnswer ScriptedDialogs::MessageBox(const std::string& text, const std::string& caption,
                                                platform::MsgIcon icon, platform::MsgButtons buttons) {
    boxes_.push_back({text, caption, icon, buttons});
    // The hook runs after the box is recorded and before an answer is taken, so it can inspect
    // Boxes().
    if (whileBox_) whileBox_();
    if (!answers_.empty()) {
        auto a = answers_.front();
        answers_.pop_front();
        return a;
    }
    // With no scripted answer, a Yes/No or Yes/No/Cancel question gets Yes and every other box
    // gets Ok.
    return (buttons == platform::MsgButtons::YesNo || buttons == platform::MsgButtons::YesNoCancel)
               ? platform::MsgAnswer::Yes
               : platform::MsgAnswer::Ok;
}

std::optional<std::string> ScriptedDialogs::NextFile(const platform::FileDialogOptions& o) {
    fileDialogs_.push_back(o);
    // An empty queue is treated as a cancelled dialog, and the request is still recorded.
    if (files_.empty()) return std::nullopt;
    auto f = files_.front();
    files_.pop_front();
    return f;
}

std::optional<std::string> ScriptedDialogs::GetOpenFileName(const platform::FileDialogOptions& o) {
    return NextFile(o);
}

std::optional<std::string> ScriptedDialogs::GetSaveFileName(const platform::FileDialogOptions& o) {
    return NextFile(o);
}

bool ScriptedDialogs::ShowHelp(const std::string& path) {
    help_.push_back(path);
    std::error_code ec;
    // Only an existing regular file counts as shown; an error reports false instead of throwing.
    return std::filesystem::is_regular_file(path, ec);
}

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "radclone-test-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in the string's own buffer, which is why tmpl is passed and then
    // kept as the path.
    if (!::mkdtemp(tmpl.data())) std::abort();
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    // Owner permissions are added back first, so a directory a test made read-only or unreadable
    // can still be removed.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& name, const std::string& content) const {
    std::string p = File(name);
    std::ofstream(p, std::ios::binary) << content;
    return p;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string CloneTextWithByte(std::string text, int address, const char* hex) {
    char prefix[16];
    // The line is found by its start-of-line address. For address 0x1735 the prefix is "\n173010",
    // and the byte's two digits start at 7 + 2 * 5 = 17 characters past the newline.
    std::snprintf(prefix, sizeof prefix, "\n%04X10", address & ~0xF);
    size_t at = text.find(prefix);
    if (at != std::string::npos) text.replace(at + 7 + 2 * static_cast<size_t>(address & 0xF), 2, hex);
    return text;
}

}  // namespace testing_support

// The parent's environment is copied for the child so that extra entries only add to it.
extern char** environ;

namespace testing_support {

ProcessResult RunProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                         const std::function<void(pid_t)>& whileRunning) {
    TempDir dir;
    std::string outPath = dir.File("out"), errPath = dir.File("err");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
    // Extra entries go after the inherited ones, so a name given in both appears twice in the
    // child's block.
    for (const auto& e : env) envStrings.push_back(e);
    std::vector<char*> envp;
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid;
    ProcessResult r;
    // posix_spawn does no PATH search, so argv[0] must be a usable path.
    if (posix_spawn(&pid, args[0], &fa, nullptr, args.data(), envp.data()) != 0) {
        posix_spawn_file_actions_destroy(&fa);
        // A failed spawn leaves exitCode at -1 with both outputs empty.
        return r;
    }
    posix_spawn_file_actions_destroy(&fa);
    // Runs before waitpid, so the callback can signal the program while it is still alive.
    if (whileRunning) whileRunning(pid);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A program ended by signal 15 gives exitCode 143 and signal 15. One that exits normally gives
    // signal 0.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    r.out = ReadFile(outPath);
    r.err = ReadFile(errPath);
    return r;
}

int AsUnprivilegedUser(const std::function<int()>& body) {
    // Flushing first keeps stdio buffers from being written twice, once by each process.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        constexpr uid_t kNobody = 65534;
        // Groups and gid are dropped before uid, because after setuid the child could no longer
        // change them. A non-root run keeps its own ids.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(255);
        // Only the low 8 bits of body's result survive, and a result of 255 reads back as -1.
        _exit(body() & 0xFF);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 255) return -1;
    return WEXITSTATUS(status);
}

}  // namespace testing_support
