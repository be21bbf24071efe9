// Runs the codec fuzz target without libFuzzer: every file of a seed corpus, then random inputs
// from a fixed seed for a given number of seconds. A fault aborts the process.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: codec_fuzz_replay CORPUS_DIR SECONDS\n");
        return 64;
    }
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        ++seeds;
    }
    std::mt19937 random(20261212);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[2]));
    long runs = 0;
    std::vector<uint8_t> bytes;
    while (std::chrono::steady_clock::now() < end) {
        bytes.resize(random() % 512);
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
        // Typed text is mostly digits, points and letters the codecs know.
        static const char kAlphabet[] = "0123456789.-+*#offOFFGgiIN= ";
        for (size_t i = 0; i + 4 < bytes.size(); i += 7) bytes[i] = static_cast<uint8_t>(kAlphabet[bytes[i] % 28]);
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        ++runs;
    }
    std::printf("%d seeds, %ld random inputs\n", seeds, runs);
    return 0;
}
