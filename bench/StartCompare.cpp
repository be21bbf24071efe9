// Cold start to the first painted frame: radclone (menu, toolbar, tree and the first sheet)
// against an empty QMainWindow built the same way, started in turn in one run, each in a fresh
// settings folder. Usage: start_compare [RUNS]  (from the folder that holds both programs)

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Milliseconds from the start of the process to its end, -1 when it failed.
double StartOnce(const std::string& program) {
    char config[] = "/tmp/start-bench-XXXXXX";
    if (!::mkdtemp(config)) return -1;
    ::setenv("XDG_CONFIG_HOME", config, 1);
    ::setenv("XDG_RUNTIME_DIR", config, 1);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    std::string cleanup = std::string("rm -rf '") + config + "'";
    (void)std::system(cleanup.c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double, std::milli>(end - start).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    std::string dir = argv[0];
    dir = dir.find('/') == std::string::npos ? std::string(".") : dir.substr(0, dir.find_last_of('/'));
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::vector<double> empty, radclone;
    // One warm-up each (page cache), then the two in turn so that load changes hit both alike.
    StartOnce(dir + "/start_empty");
    StartOnce(dir + "/start_radclone");
    for (int i = 0; i < runs; ++i) {
        double e = StartOnce(dir + "/start_empty");
        double r = StartOnce(dir + "/start_radclone");
        if (e < 0 || r < 0) {
            std::fprintf(stderr, "a start failed\n");
            return 1;
        }
        empty.push_back(e);
        radclone.push_back(r);
    }
    const double me = Median(empty), mr = Median(radclone);
    std::printf("runs %d, platform %s\n", runs,
                std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "default");
    std::printf("empty QMainWindow  median %7.1f ms  min %7.1f ms\n", me,
                *std::min_element(empty.begin(), empty.end()));
    std::printf("radclone           median %7.1f ms  min %7.1f ms\n", mr,
                *std::min_element(radclone.begin(), radclone.end()));
    std::printf("ratio (medians)    %.2f  (target <= 1.5)\n", me > 0 ? mr / me : 0);
    return 0;
}
