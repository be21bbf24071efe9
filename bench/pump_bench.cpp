// Event manager, byte queue and serial writer throughput.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "platform/ManualTimerService.h"
#include "platform/qt/QtTimerService.h"
#include "radclone/pump/cmcBuff.h"
#include "radclone/pump/cmcComm.h"
#include "radclone/sheet/cmcEvMan.h"

namespace {

// Adds one to the int64_t counter that context points at, so each subscriber's count is the number
// of events that reached it.
void CountEvent(void* context, const cmcEvent&) {
    ++*static_cast<int64_t*>(context);
}

void BM_EvManPostAndDeliver(benchmark::State& state) {
    const int events = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // A fresh timer service and manager are made in each iteration, so the timing covers
        // construction, posting every event and the one tick after it.
        platform::ManualTimerService timers;
        cmcEvMan man(timers);
        int64_t delivered = 0;
        man.Subscribe(&CountEvent, &delivered);
        for (int i = 0; i < events; ++i) man.PostEvent(31, i, i);
        // The check below expects every posted event to have reached the counter once the manual
        // clock has moved one kTickMs.
        timers.Advance(cmcEvMan::kTickMs);
        if (delivered != events) state.SkipWithError("lost events");
    }
    state.SetItemsProcessed(state.iterations() * events);
}
BENCHMARK(BM_EvManPostAndDeliver)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_EvManSendTo20(benchmark::State& state) {
    const int events = static_cast<int>(state.range(0));
    platform::ManualTimerService timers;
    cmcEvMan man(timers);
    // Twenty counters are each subscribed once; the check after the loop compares only the first
    // and the last.
    int64_t counts[20] = {};
    for (auto& c : counts) man.Subscribe(&CountEvent, &c);
    for (auto _ : state)
        for (int i = 0; i < events; ++i) man.SendEvent(15, i, i);
    if (counts[0] != counts[19]) state.SkipWithError("uneven delivery");
    state.SetItemsProcessed(state.iterations() * events);
}
BENCHMARK(BM_EvManSendTo20)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_BuffAppendTakeBytewise(benchmark::State& state) {
    const int bytes = static_cast<int>(state.range(0));
    for (auto _ : state) {
        cmcBuff b;
        for (int i = 0; i < bytes; ++i) b.Append(static_cast<uint8_t>(i));
        int64_t sum = 0;
        for (int i = 0; i < bytes; ++i) sum += b.TakeFirst();
        // Keeps sum alive so the take loop is not optimized away.
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_BuffAppendTakeBytewise)->Arg(1 << 20)->Arg(8 << 20)->Unit(benchmark::kMillisecond);

// 64 KiB through a pty pair with the Qt timer: the master end is read every millisecond.
void BM_SerialPush64KiB(benchmark::State& state) {
    // argc and argv outlive app because QCoreApplication keeps references to them; the application
    // is made once for all iterations.
    int argc = 1;
    char name[] = "pump_bench";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    platform::QtTimerService service;
    const int total = 64 * 1024;
    std::vector<uint8_t> data(total);
    // Byte i is i * 7 truncated to eight bits, so the pattern repeats every 256 bytes.
    for (int i = 0; i < total; ++i) data[i] = static_cast<uint8_t>(i * 7);

    for (auto _ : state) {
        // The master end is non-blocking, so the reader below can drain it until read reports
        // nothing left.
        const int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        grantpt(master);
        unlockpt(master);
        setenv("RADCLONE_COM1", ptsname(master), 1);
        cmcComm comm(service);
        if (!comm.Open(1, "38400,N,8,1")) {
            state.SkipWithError("open failed");
            break;
        }
        int received = 0;
        QTimer reader;
        // Every millisecond the timer drains whatever the master end holds, and it quits the event
        // loop once all 64 KiB have arrived, which ends app.exec below.
        QObject::connect(&reader, &QTimer::timeout, &app, [&] {
            uint8_t buf[4096];
            ssize_t n;
            while ((n = ::read(master, buf, sizeof buf)) > 0) received += static_cast<int>(n);
            if (received >= total) QCoreApplication::quit();
        });
        reader.start(1);
        // The clock starts just before Send, so the manual time covers the sending and the
        // draining until the last byte has come through.
        QElapsedTimer clock;
        clock.start();
        comm.Send(data.data(), total);
        app.exec();
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        comm.Close();
        ::close(master);
    }
    state.SetBytesProcessed(state.iterations() * total);
}
BENCHMARK(BM_SerialPush64KiB)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
