// Clone file load/save and overlay lookups.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Dialogs.h"
#include "radclone/core/ModelConstants.h"
#include "radclone/core/cmcClnFile.h"
#include "radclone/core/cmcEeprom.h"
#include "radclone/core/cmcGTex.h"

namespace {

// One temporary folder per process, made with mkdtemp on first use. The process aborts if the
// folder cannot be made.
std::string TempPath(const std::string& name) {
    static std::string dir = [] {
        std::string t = (std::filesystem::temp_directory_path() / "radclone-bench-XXXXXX").string();
        if (!::mkdtemp(t.data())) std::abort();
        return t;
    }();
    return dir + "/" + name;
}

// An overlay of 5000 records of 20 lines (100 000 lines), plus one record of 200 lines.
const std::string& BigOverlay() {
    // The file is written once, on first use, and all the overlay benchmarks share it.
    static std::string path = [] {
        std::string p = TempPath("big.OVL");
        std::ofstream out(p);
        out << "#GI_Sys_AppTitle\nBench\n#GI_Mess_FileErr_Headline\nh\n";
        for (int r = 0; r < 5000; ++r) {
            out << "#GI_Bench_Record_" << r << "\n";
            for (int l = 0; l < 19; ++l) out << "Line " << l << " of record " << r << " with some typical text\n";
        }
        out << "#GI_Bench_Long\n";
        for (int l = 0; l < 200; ++l) out << "[B]{CT_Ch,CL_Ch_RxFreq," << l << "}(w=80,al=r)\n";
        out << "#End_Of_Ovl\n";
        return p;
    }();
    return path;
}

struct Fixture {
    cmcGTex overlay;
    platform::StderrDialogs dialogs;
    cmcEeprom image;
    // Fills every byte with a*13 kept to one byte, so saves and loads move a full image of varied
    // bytes.
    Fixture() {
        overlay.SetLines({"#GI_Sys_AppTitle", "Bench", "#End_Of_Ovl"});
        image.SetSize(model::kImageSize);
        for (int32_t a = 0; a < image.GetSize(); ++a) image.SetByte(a, static_cast<uint8_t>(a * 13));
    }
    // Map revision 1, with a check that accepts only 1, so a file saved here loads back.
    cmcClnFile File(cmcEeprom& e) {
        cmcClnFile f(overlay, dialogs);
        f.SetImage(&e);
        f.SetModelWords(model::kModelWord1, model::kModelWord2);
        f.SetMapRevision(1);
        f.SetMapRevisionCheck([](int r) { return r == 1; });
        return f;
    }
};

void BM_CloneFileSave(benchmark::State& state) {
    Fixture fx;
    auto f = fx.File(fx.image);
    auto ranges = model::RangeTable(model::kRangeFileSave);
    std::string path = TempPath("save.cln");
    // Each iteration writes the same image to the same path again.
    for (auto _ : state) benchmark::DoNotOptimize(f.Save(path, ranges));
}
BENCHMARK(BM_CloneFileSave)->Unit(benchmark::kMicrosecond);

void BM_CloneFileLoad(benchmark::State& state) {
    Fixture fx;
    std::string path = TempPath("load.cln");
    // The file is saved once before the timing, and then loaded again and again into a separate
    // target image.
    fx.File(fx.image).Save(path, model::RangeTable(model::kRangeFileSave));
    cmcEeprom target;
    target.SetSize(model::kImageSize);
    auto f = fx.File(target);
    auto ranges = model::RangeTable(model::kRangeFileLoad);
    // Loads only the load ranges into the target image.
    for (auto _ : state) benchmark::DoNotOptimize(f.Load(path, &ranges));
}
BENCHMARK(BM_CloneFileLoad)->Unit(benchmark::kMicrosecond);

// A new store finds the last of 5000 records: indexes the whole file once.
void BM_OverlayFirstLookupOfLastKey(benchmark::State& state) {
    const std::string& path = BigOverlay();
    for (auto _ : state) {
        // A new store for each iteration, so no index is carried from an earlier lookup.
        cmcGTex g;
        g.SetFileName(path);
        benchmark::DoNotOptimize(g.GetText("GI_Bench_Record_4999"));
    }
}
BENCHMARK(BM_OverlayFirstLookupOfLastKey)->Unit(benchmark::kMillisecond);

void BM_OverlayConstruction(benchmark::State& state) {
    const std::string& path = BigOverlay();
    for (auto _ : state) {
        cmcGTex g;
        // Times only setting the file name, with no lookup after it.
        benchmark::DoNotOptimize(g.SetFileName(path));
    }
}
BENCHMARK(BM_OverlayConstruction);

void BM_OverlayHotKey(benchmark::State& state) {
    cmcGTex g;
    g.SetFileName(BigOverlay());
    // Warms the store with the last key and 30 spread keys (0, 100, … 2900) before the timed
    // lookups.
    g.GetText("GI_Bench_Record_4999");
    for (int i = 0; i < 30; ++i) g.GetText("GI_Bench_Record_" + std::to_string(i * 100));
    const std::string key = "GI_Bench_Record_2500";
    for (auto _ : state) benchmark::DoNotOptimize(g.GetText(key, 0));
}
BENCHMARK(BM_OverlayHotKey);

void BM_OverlaySequential200Lines(benchmark::State& state) {
    cmcGTex g;
    g.SetFileName(BigOverlay());
    // One lookup before the loop, so only the 200 line reads are timed.
    g.GetText("GI_Bench_Long");
    for (auto _ : state) {
        for (int l = 0; l < 200; ++l) benchmark::DoNotOptimize(g.GetText("GI_Bench_Long", l));
    }
}
BENCHMARK(BM_OverlaySequential200Lines)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
