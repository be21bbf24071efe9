// Clone transfers against radiosim on a pseudo-terminal, with radiosim sending at line speed:
// how close a transfer comes to the time its bytes need on the wire.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench/PacedRadio.h"
#include "platform/qt/QtTimerService.h"
#include "protocol/CloneProtocol.h"
#include "radclone/clone/cmcCloneDrv.h"
#include "radclone/clone/indCloneMan.h"
#include "radclone/core/ModelConstants.h"
#include "radclone/core/cmcEeprom.h"
#include "tools/radiosim/RadioSim.h"

namespace {

constexpr int kPort = 9;
// Two settle waits, after the switch and after the reopen. They are taken off the elapsed time of
// reads and information requests.
constexpr double kSettleMs = 2 * cmcCloneDrv::kSettleMs;  // after the switch and after the reopen

enum class Op { Info, Read, Write };

// A patterned image, i*13+7 kept to one byte. Byte 0 is 7, byte 1 is 20, and byte 20 is 267 mod
// 256 = 11.
std::vector<uint8_t> Image() {
    std::vector<uint8_t> image(model::kImageSize);
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 13 + 7);
    return image;
}

// Wire time of what the driver exchanged: the speed switch at the speed it leaves, the rest at the
// speed of the transfer; 10 bits a byte.
double WireMs(int64_t lineBytes, bool high) {
    // The second pre-command part of the speed-switch text gives the bytes that are sent before
    // the speed changes.
    std::string text = clonewire::SpeedSwitchText(high, model::kModelWord1);
    clonewire::PreCommandPart part;
    clonewire::TakePreCommandPart(text, part);
    clonewire::TakePreCommandPart(text, part);
    double switchBytes = static_cast<double>(part.bytes.size());
    // The switch travels at the speed being left: for a high-speed transfer it goes at
    // kBaudNormal.
    double switchBaud = high ? clonewire::kBaudNormal : clonewire::kBaudHigh;
    double baud = high ? clonewire::kBaudHigh : clonewire::kBaudNormal;
    // 10 bits a byte, so ms = bytes * 10000 / baud. For example, 10 switch bytes at 9600 and 990
    // bytes at 38 400 give about 10.4 + 257.8 ms.
    return switchBytes * 10000.0 / switchBaud + (static_cast<double>(lineBytes) - switchBytes) * 10000.0 / baud;
}

void BM_Clone(benchmark::State& state, Op op, bool high) {
    platform::QtTimerService timers;
    double worst = 0, sum = 0;
    int runs = 0;
    for (auto _ : state) {
        const std::vector<uint8_t> radioImage = Image();
        // A new paced radio for each iteration, behind RADCLONE_COM9. A null result means the
        // benchmark was already skipped.
        auto sim = StartPacedRadio(state, radioImage, kPort);
        if (!sim) return;

        cmcCloneDrv driver(timers);
        driver.SetModelWords(model::kModelWord1, model::kModelWord2);
        driver.SetImageSize(model::kImageSize);
        // Sets the port and the speed before any transfer is started.
        indCloneMan::PrepareSpeed(driver, kPort, high);
        cmcEeprom image;
        image.SetSize(model::kImageSize);
        // The local image holds the same bytes as the radio, and it is what a write sends.
        image.SetBlock(0, radioImage.data(), model::kImageSize);

        QEventLoop loop;
        int code = -1;
        // Stores the result code and ends the event loop that waits below.
        auto done = [&](dst_CDrv_Result& r) {
            code = r.code;
            loop.quit();
        };
        auto start = std::chrono::steady_clock::now();
        if (op == Op::Info) driver.StartInfo(done);
        if (op == Op::Read) driver.StartRead(model::RangeTable(model::kRangeCloneRead), done);
        if (op == Op::Write) driver.StartWrite(image, model::RangeTable(model::kRangeCloneWrite), done);
        // Runs timers and port events until the driver reports its result.
        loop.exec();
        double elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        sim->Stop();
        // Any nonzero result skips the benchmark, so no time is recorded for the failed transfer.
        if (code != 0) {
            state.SkipWithError("transfer failed");
            return;
        }
        state.SetIterationTime(elapsed / 1000.0);
        // Wire time is computed from the bytes the driver actually moved on the line.
        double wire = WireMs(driver.LineBytes(), high);
        state.counters["wire_ms"] = wire;
        state.counters["elapsed_ms"] = elapsed;
        state.counters["bytes"] = static_cast<double>(driver.LineBytes());
        // Reads and information wait for radiosim's paced answer; a write only has to keep up.
        if (std::getenv("CLONE_BENCH_TRACE")) std::fprintf(stderr, "elapsed %.1f wire %.1f\n", elapsed, wire);
        double ratio = op == Op::Write ? elapsed / wire : (elapsed - kSettleMs) / wire;
        if (ratio > worst) worst = ratio;
        sum += ratio;
        ++runs;
        // Running mean of the ratio over the iterations so far.
        state.counters["ratio"] = sum / runs;
        state.counters["worst_ratio"] = worst;
    }
}

// Information requests are short, so they run 10 times each. Reads and writes run once each.
BENCHMARK_CAPTURE(BM_Clone, Info9600, Op::Info, false)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Clone, Info38400, Op::Info, true)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Clone, Read9600, Op::Read, false)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Clone, Read38400, Op::Read, true)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Clone, Write9600, Op::Write, false)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Clone, Write38400, Op::Write, true)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Gives the driver's Qt timers and the local event loops an application to run in.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
