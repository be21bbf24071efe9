// radcloneadj's full image read against radiosim sending at line speed: how close it comes to the
// time its bytes need on the wire plus the heartbeat steps of the step machine.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <chrono>
#include <cstdlib>

#include "bench/PacedRadio.h"
#include "platform/qt/QtTimerService.h"
#include "radcloneadj/link/clsCmcCln3Sequence.h"
#include "radcloneadj/link/clsCmcRadio.h"
#include "radcloneadj/link/frmCom.h"
#include "tools/radiosim/RadioSim.h"

namespace {

// Bytes on the line, 10 bits each: the inquiry and the speed switch at 9600, the read at 38 400.
constexpr double kFrames = 7680 / 16;
constexpr double kNormalBytes = 11 /* E0 */ + 62 /* E1 */ + 13 /* E8 01 */;
constexpr double kHighBytes = 39 + 11 /* preamble, E2 */ + kFrames * 46 /* E4 */ + 17 /* E5 */;
constexpr double kWireMs = kNormalBytes * 10000.0 / 9600 + kHighBytes * 10000.0 / 38400;
// The step machine moves one step a heartbeat: answer seen, speed switch sent, port switched,
// read started, read ended, port back at 9600.
constexpr double kFixedWaitMs = 6 * frmCom::kTickMs;

class Host final : public frmComHost {
public:
    Host(clsCmcCln3Sequence& seq, QEventLoop& loop) : seq_(seq), loop_(loop) {}
    void task() override {
        seq_.task();
        if (!seq_.OpRunning()) loop_.quit();
    }
    void MsgBoxCloneErr() override {
        failed = true;
        loop_.quit();
    }
    void saveData(clsCmcProfileIO&) override {}
    void loadData(clsCmcProfileIO&) override {}
    bool failed = false;

private:
    clsCmcCln3Sequence& seq_;
    QEventLoop& loop_;
};

void BM_AdjustRead(benchmark::State& state) {
    platform::QtTimerService timers;
    double worst = 0;
    for (auto _ : state) {
        auto sim = StartPacedRadio(state, std::vector<uint8_t>(8192, 0x5A), 1);
        if (!sim) return;

        QEventLoop loop;
        frmCom com(timers);
        clsCmcRadio radio;
        radio.radioNameM("2637");
        radio.radionameS("0100");
        clsCmcCln3Sequence seq(com, radio);
        Host host(seq, loop);
        com.SetHost(&host);
        com.EnableTimer(true);
        const auto start = std::chrono::steady_clock::now();
        seq.easyCloneRead();
        loop.exec();
        const double elapsed =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        com.SetHost(nullptr);
        sim->Stop();
        if (host.failed || radio.eepImage.ReadByte(7679) != 0x5A) {
            state.SkipWithError("read failed");
            return;
        }
        state.SetIterationTime(elapsed / 1000.0);
        const double ratio = (elapsed - kFixedWaitMs) / kWireMs;
        worst = std::max(worst, ratio);
        state.counters["elapsed_ms"] = elapsed;
        state.counters["wire_ms"] = kWireMs;
        state.counters["worst_ratio"] = worst;
    }
}

BENCHMARK(BM_AdjustRead)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
