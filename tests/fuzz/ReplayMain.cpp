// Runs a fuzz target without libFuzzer, for the normal test run: every seed file, then simple
// mutations of the seeds (from a fixed random seed) until the given seconds have passed. An input
// that ends the process is left in replay-finding.bin in the working folder.
// Usage: replay_TARGET SECONDS SEED_FOLDER...

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Input = std::vector<uint8_t>;

const Input* gCurrent = nullptr;

void KeepCurrent() {
    if (!gCurrent) return;
    if (FILE* f = std::fopen("replay-finding.bin", "wb")) {
        std::fwrite(gCurrent->data(), 1, gCurrent->size(), f);
        std::fclose(f);
    }
}

extern "C" void OnDeath() {
    KeepCurrent();
}

void OnAbort(int) {
    KeepCurrent();
    std::signal(SIGABRT, SIG_DFL);
    std::raise(SIGABRT);
}

void Run(const Input& input) {
    gCurrent = &input;
    LLVMFuzzerTestOneInput(input.data(), input.size());
    gCurrent = nullptr;
}

// Bytes the formats under test give meaning to.
const uint8_t kSpecial[] = {0x00, 0xFE, 0xFD, 0xEE, 0xEF, 0xE4, 0xE5, '\n', '\r', '#', '=', ',',  '[', ']',
                            '{',  '}',  '(',  ')',  '|',  '0',  '9',  'A',  'F',  'f', ' ', 0x7F, 0xFF};

Input Mutate(const std::vector<Input>& seeds, std::mt19937& rng) {
    auto below = [&](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(rng() % n); };
    Input in = seeds[below(seeds.size())];
    for (size_t edits = 1 + below(4); edits > 0; --edits) {
        const size_t at = below(in.size() + 1);
        switch (below(7)) {
            case 0:
                if (at < in.size()) in[at] ^= static_cast<uint8_t>(1u << below(8));
                break;
            case 1:
                if (at < in.size()) in[at] = static_cast<uint8_t>(rng());
                break;
            case 2:
                in.insert(in.begin() + static_cast<std::ptrdiff_t>(at), kSpecial[below(sizeof kSpecial)]);
                break;
            case 3:
                if (at < in.size()) in.erase(in.begin() + static_cast<std::ptrdiff_t>(at));
                break;
            case 4: {  // repeat a piece
                const size_t n = std::min(in.size() - std::min(at, in.size()), 1 + below(64));
                Input piece(in.begin() + static_cast<std::ptrdiff_t>(at),
                            in.begin() + static_cast<std::ptrdiff_t>(at + n));
                in.insert(in.begin() + static_cast<std::ptrdiff_t>(at), piece.begin(), piece.end());
                break;
            }
            case 5: {  // splice in the tail of another seed
                const Input& other = seeds[below(seeds.size())];
                const size_t from = below(other.size() + 1);
                in.resize(at);
                in.insert(in.end(), other.begin() + static_cast<std::ptrdiff_t>(from), other.end());
                break;
            }
            default:
                in.resize(at);
                break;
        }
    }
    return in;
}

}  // namespace

// The death callback lives in the sanitizer runtime: only a sanitized build links it (the header
// is installed with the compiler either way).
#if defined(__SANITIZE_ADDRESS__)
#define RADCLONE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RADCLONE_SANITIZED 1
#endif
#endif
#if defined(RADCLONE_SANITIZED) && defined(__has_include)
#if __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
#define RADCLONE_HAVE_DEATH_CALLBACK 1
#endif
#endif

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SECONDS SEED_FOLDER...\n", argv[0]);
        return 64;
    }
    std::signal(SIGABRT, OnAbort);
#ifdef RADCLONE_HAVE_DEATH_CALLBACK
    __sanitizer_set_death_callback(OnDeath);
#endif
    std::vector<Input> seeds;
    for (int i = 2; i < argc; ++i) {
        std::vector<std::filesystem::path> files;
        for (const auto& e : std::filesystem::directory_iterator(argv[i]))
            if (e.is_regular_file()) files.push_back(e.path());
        std::sort(files.begin(), files.end());
        for (const auto& f : files) {
            std::ifstream in(f, std::ios::binary);
            seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    if (seeds.empty()) {
        std::fprintf(stderr, "no seed files\n");
        return 1;
    }
    for (const Input& s : seeds) Run(s);
    std::mt19937 rng(20261212);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[1]));
    long runs = static_cast<long>(seeds.size());
    while (std::chrono::steady_clock::now() < end) {
        Run(Mutate(seeds, rng));
        ++runs;
    }
    std::printf("%ld runs, %zu seeds\n", runs, seeds.size());
    return 0;
}
