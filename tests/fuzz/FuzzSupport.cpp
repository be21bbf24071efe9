/*
 * Prepares the shared fuzz environment once per process: Setup installs a fault handler that
 * throws FatalFault instead of ending the process, installs dialogs that show nothing, creates a
 * scratch folder and registers its removal at exit. ScratchFile and WriteScratch build paths under
 * that folder and fill them with input bytes, while Finding prints the reason and aborts.
 */
#include "tests/fuzz/FuzzSupport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/Fatal.h"

namespace fuzzing {

namespace {

[[noreturn]] void Throw(const std::string& text) {
    throw FatalFault{text};
}

std::string& Scratch() {
    static std::string dir = [] {
        // The scratch base is /dev/shm when it is writable, otherwise TMPDIR, and /tmp when TMPDIR
        // is unset as well.
        const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::getenv("TMPDIR");
        std::string t = std::string(base ? base : "/tmp") + "/radclone-fuzz-XXXXXX";
        if (!::mkdtemp(t.data())) std::abort();
        return t;
    }();
    return dir;
}

}  // namespace

void Setup() {
    static const bool once = [] {
        platform::SetFatalHandler(Throw);
        static SilentDialogs dialogs;
        platform::SetProcessDialogs(&dialogs);
        Scratch();  // made before the handler is registered, so it is still there when that runs
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(Scratch(), ec);
        });
        return true;
    }();
    (void)once;
}

std::string ScratchFile(const std::string& name) {
    return Scratch() + "/" + name;
}

void WriteScratch(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    // A failed open, a short write or a failed close aborts the process; a zero-size input skips
    // fwrite and leaves an empty file.
    if (!f || (size > 0 && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) std::abort();
}

void Finding(const std::string& what) {
    std::fprintf(stderr, "finding: %s\n", what.c_str());
    std::abort();
}

}  // namespace fuzzing
