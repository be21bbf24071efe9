/*
 * Runs a fixed command-line check against one radio: a clone read, an E8 switching adjustment mode
 * on, then an E8 reading request whose answer is printed. frmCom's heartbeat calls task(), which
 * steps the sequence and starts the next stage once an operation has ended; errors end the run
 * through Finish.
 */
#include "radcloneadj/ops/AdjCheck.h"

#include "radcloneadj/link/CloneErrorBox.h"
#include "radcloneadj/link/Common.h"
#include "radcloneadj/ops/clsIndOp_RigL660.h"

namespace {

constexpr int kReadingCommand = 0x03;
constexpr int kAdjustCommand = 0x02;
constexpr int kSupplyChannel = 0;

}  // namespace

AdjCheck::AdjCheck(platform::TimerService& timers, int port, std::FILE* out, std::FILE* err)
    : com_(timers), out_(out), err_(err) {
    // The codes must be set before the first frame: the inquiry carries the model code, later
    // frames both.
    radio_.radioNameM("2637");
    radio_.radionameS("0100");
    com_.SetHost(this);
    seq_.SetSubNameCheck(clsIndOp_RigL660::RigOpFunc_CheckSubNameLegal);
    seq_.easyReset(port);
}

AdjCheck::~AdjCheck() {
    com_.SetHost(nullptr);
}

void AdjCheck::Start() {
    com_.EnableTimer(true);
    std::fprintf(out_, "Reading the radio on COM%d (%s)...\n", seq_.ComPortNo(),
                 PortDeviceText(platform::DescribePort(seq_.ComPortNo())).c_str());
    seq_.easyCloneRead();
}

void AdjCheck::task() {
    seq_.task();
    // The next stage starts only once the current operation is back in standby.
    if (result_ == kRunning && !seq_.OpRunning()) Next();
}

void AdjCheck::Next() {
    switch (stage_++) {
        case 0:
            std::fprintf(out_, "Read %d bytes from radio %s, sub code %s.\n", com_.cln3D().lastEeAdr() + 1,
                         seq_.ansNameM().c_str(), radio_.radionameS().c_str());
            seq_.easySendE8NoAnswer(Common::Hex2(kAdjustCommand) + Common::ByteToAsciiHex(1));
            break;
        case 1:
            std::fprintf(out_, "Adjustment mode on (E8 02).\n");
            seq_.easySendE8ReqAnswer(Common::Hex2(kReadingCommand) + Common::ByteToAsciiHex(kSupplyChannel));
            break;
        default: {
            const auto& answer = com_.cln3D().varLastE8Answer();
            // A 7-byte answer is converted from the two bytes at offset 5; any other length prints
            // -1.
            const int value = answer.size() == 7 ? Common::HexBytesToInt(answer.data() + 5, 2) : -1;
            std::fprintf(out_, "Supply reading (E8 03, A/D 0): %d = %.2f V\n", value, value * 20.0 / 255);
            Finish(kOk);
            break;
        }
    }
}

void AdjCheck::MsgBoxCloneErr() {
    const std::string text = CloneErrorText(com_, seq_);
    // Resetting the sequence also resets the port and clears its latches, so the heartbeat stops
    // raising the box.
    seq_.easyReset(seq_.ComPortNo());
    // Only the first error of a running check is reported; later calls only reset.
    if (text.empty() || result_ != kRunning) return;
    std::string oneLine;
    for (char c : text)
        if (c != '\r') oneLine += c;
    std::fprintf(err_, "radcloneadj: %s\n", oneLine.c_str());
    Finish(kFailed);
}

void AdjCheck::Finish(Result r) {
    result_ = r;
    com_.EnableTimer(false);
    seq_.Reset();
    if (done_) done_(r);
}
