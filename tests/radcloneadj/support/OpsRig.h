#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "platform/ManualTimerService.h"
#include "radcloneadj/link/CloneErrorBox.h"
#include "radcloneadj/link/clsCmcCln3Sequence.h"
#include "radcloneadj/link/clsCmcRadio.h"
#include "radcloneadj/link/frmCom.h"
#include "radcloneadj/ops/clsConsole.h"
#include "radcloneadj/ops/clsIndOp_RigL660.h"
#include "tools/radiosim/RadioSim.h"

namespace testing_support {

// The console's rows kept as text.
class TextListBox final : public ConsoleListBox {
public:
    void Clear() override { rows.clear(); }
    int RowCount() const override { return static_cast<int>(rows.size()); }
    void AddRow() override { rows.emplace_back(); }
    void SetRow(int row, const std::string& text) override { rows.at(static_cast<size_t>(row)) = text; }
    std::vector<std::string> rows;
};

// A radio image with two channels in use and adjustment values a technician would find.
inline std::vector<uint8_t> AdjustImage() {
    std::vector<uint8_t> image(8192, 0);
    auto freq = [&](int adr, uint32_t hz) {
        for (int i = 0; i < 4; ++i) image[static_cast<size_t>(adr + i)] = static_cast<uint8_t>(hz >> (24 - 8 * i));
    };
    freq(1218, 450125000);
    freq(1222, 450125000);
    image[1218 + 12] = 0x03;
    freq(1218 + 64, 451000000);
    freq(1222 + 64, 456000000);
    image[1218 + 64 + 15] = 0x80;
    const std::pair<int, int> values[] = {{79, 200}, {78, 120}, {77, 60}, {106, 200}, {107, 100}, {72, 180}, {73, 90},
                                          {76, 40},  {274, 70}, {68, 0},  {69, 0},    {92, 0x11}, {93, 0x94}};
    for (auto [adr, v] : values) image[static_cast<size_t>(adr)] = static_cast<uint8_t>(v);
    for (int k = 0; k < 20; ++k) image[static_cast<size_t>(217 + 2 * k)] = 120;
    return image;
}

// The service log against the radio: every byte of its memory that differs from `before` has
// exactly one entry, from `source`, with the value before and the value now (signed entries as
// two's complement); no entry names a byte that did not change.
inline void ExpectLogMatchesRadio(const std::vector<std::string>& log, const std::vector<uint8_t>& before,
                                  const std::vector<uint8_t>& now, const std::string& source) {
    static const std::regex kEntry(R"(^(?:(.+?): )?([^:\[]+) \[(\d+)\]: (-?\d+) -> (-?\d+)$)");
    std::map<int, int> seen;
    for (const std::string& line : log) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, kEntry)) << line;
        EXPECT_EQ(m[1].str(), source) << line;
        const int adr = std::stoi(m[3].str());
        ASSERT_LT(adr, 7680) << line;
        EXPECT_EQ(++seen[adr], 1) << "logged twice: " << line;
        EXPECT_EQ(std::stoi(m[4].str()) & 0xFF, before[static_cast<size_t>(adr)]) << line;
        EXPECT_EQ(std::stoi(m[5].str()) & 0xFF, now[static_cast<size_t>(adr)]) << line;
    }
    for (size_t a = 0; a < 7680; ++a)
        if (before[a] != now[a]) EXPECT_EQ(seen.count(static_cast<int>(a)), 1u) << "not logged: byte " << a;
}

// Radio and program in turns, one virtual millisecond at a time, until done() or the limit.
template <typename F>
bool StepUntil(platform::ManualTimerService& timers, radiosim::RadioSim& sim, F done, uint64_t limitMs) {
    const uint64_t limit = timers.Now() + limitMs;
    while (!done()) {
        if (timers.Now() >= limit) return false;
        sim.Step(timers.Now());
        timers.Advance(1);
    }
    return true;
}

// The adjustment operations wired as the program wires them, against radiosim, all on the manual
// clock on the test thread.
class OpsRig : public frmComHost, public OpView {
public:
    explicit OpsRig(radiosim::Options options = Options()) : sim(std::move(options)) {
        if (sim.Open()) setenv("RADCLONE_COM1", sim.DevicePath().c_str(), 1);
        radio.radioNameM("2637");
        radio.radionameS("0100");
        com.SetHost(this);
        ops.RigL660Prop_ReadParametersFromExtFile(std::string(RADCLONEADJ_DATA) + "/Const.ini");
        ops.RigOpFunc_ResetAll();
        com.EnableTimer(true);
    }
    ~OpsRig() override {
        com.SetHost(nullptr);
        unsetenv("RADCLONE_COM1");
    }
    static radiosim::Options Options() {
        radiosim::Options o;
        o.image = AdjustImage();
        return o;
    }

    void task() override {
        seq.task();
        ops.task();
        if (seq.OpRunning()) seq.task();
    }
    void MsgBoxCloneErr() override {
        const std::string text = CloneErrorText(com, seq);
        ops.RigOpFunc_ResetAll();
        if (!text.empty()) boxes.push_back(text);
    }
    void saveData(clsCmcProfileIO&) override {}
    void loadData(clsCmcProfileIO&) override {}
    void SetReadingRow(int list, int row, const std::string& text) override {
        readings[list].at(static_cast<size_t>(row)) = text;
    }
    void SetProgress(const std::string& text) override { progress = text; }
    void SetParaText(const std::string& text) override { para = text; }
    void Beep() override { ++beeps; }
    void ValueLogged(const std::string& line) override { log.push_back(line); }
    void ShowStatus(const std::string& text) override { status = text; }

    template <typename F>
    bool RunUntil(F done, uint64_t limitMs = 120'000) {
        return StepUntil(timers, sim, done, limitMs);
    }
    void Run(uint64_t ms) {
        RunUntil([] { return false; }, ms);
    }
    // Connect, read, and run until the first readings are shown.
    bool Connect() {
        ops.RigOpFunc_ClickCmd00(0);
        return RunUntil([this] { return ops.State() >= 3 && readings[1][8] != "----"; });
    }
    // Presses Enter on a line and lets the loop take it.
    void Enter(int line) { console.EnterPushed(line); }
    std::vector<uint8_t> RadioImage() const { return sim.Snapshot().image; }

    platform::ManualTimerService timers;
    radiosim::RadioSim sim;
    frmCom com{timers};
    clsCmcRadio radio;
    clsCmcCln3Sequence seq{com, radio};
    clsConsole console;
    TextListBox listBox;
    clsIndOp_RigL660 ops{com, seq, radio, console, listBox, *this};
    std::vector<std::string> readings[2] = {std::vector<std::string>(5), std::vector<std::string>(9)};
    std::string progress, para, status;
    int beeps = 0;
    std::vector<std::string> boxes;
    std::vector<std::string> log;
};

}  // namespace testing_support
