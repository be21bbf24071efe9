/*
 * Drives the adjust screen. It builds the console lines from kLines, reads the radio image, then
 * runs a cycle of states from task(). The cycle takes A/D and D/A readings, sends changed lines,
 * runs Enter events and steps the TXF, S-meter and BPF sweep procedures. RunState executes the
 * current state_ and reports whether to move on. procStep_ picks the running procedure: 1 to 5
 * TXF, 6 to 8 S-meter, 9 to 13 sweep, 0 none. Bytes written into the image are journaled by
 * address until FlushJournal reports them to the view.
 */
#include "radcloneadj/ops/clsIndOp_RigL660.h"

#include <algorithm>
#include <cmath>

#include "platform/TickCount.h"
#include "protocol/HexDigits.h"
#include "radcloneadj/link/Common.h"
#include "radcloneadj/link/clsCmcCln3Sequence.h"
#include "radcloneadj/link/clsCmcRadio.h"
#include "radcloneadj/link/frmCom.h"
#include "radcloneadj/ops/AdjFormat.h"

namespace {

// Ascending border readings shared by TemperatureArea, the REF Area lines and the slant
// computation. Area i spans kBorders[i] to kBorders[i + 1], so 21 borders give 20 areas.
constexpr int kBorders[21] = {0,   16,  24,  32,  40,  48,  64,  80,  96,  112, 128,
                              144, 160, 176, 192, 208, 216, 224, 232, 240, 255};
// Image length, used here only to scale the clone-read progress bar and percentage.
constexpr int kImageSize = 7680;
constexpr int kCmdSelectChannel = 0x00;
constexpr int kCmdAdjustMode = 0x02;
constexpr int kCmdReading = 0x03;
constexpr int kCmdModN = 0x09;
constexpr int kCmdBalN = 0x0B;
constexpr int kCmdRssiS1 = 0x12;
constexpr int kCmdRssiS3 = 0x13;
constexpr int kCmdReference = 0x14;
constexpr int kAdrModW = 72, kAdrModN = 73, kAdrBalW = 106, kAdrBalN = 107, kAdrRssiS1 = 86, kAdrRssiS3 = 87;
constexpr int kReferenceBase = 216;
// The readings the procedures take: [A/D] rows.
constexpr int kTemperatureRow = 1, kLevelRow = 2, kDetectorRow = 3;

// One console line's setup: image address and signedness, direct command (-1 for none), range,
// bar, and event numbers for display, send and Enter (-1 for the default behaviour).
struct LineDef {
    const char* title;
    int eeAdr;
    bool eeSigned;
    int e8;
    int min, max;
    bool bar;
    int evDisp, evSend, evEnter;
};
// The order here sets each line's console index, so it must match the index constants used below
// (kChNo, kTxf, kBpfT1 and so on). CH No. starts with range 0..0, and AfterRead widens it to the
// channel count.
constexpr LineDef kLines[clsIndOp_RigL660::kLineCount] = {
    {"    CH No.", -1, false, 0x00, 0, 0, false, 0, 0, -1},
    {" Power(Hi)", 79, false, 0x05, 0, 255, true, -1, -1, -1},
    {" Power(L2)", 78, false, 0x06, 0, 255, true, -1, -1, -1},
    {" Power(L1)", 77, false, 0x07, 0, 255, true, -1, -1, -1},
    {"     BAL W", 106, false, 0x0A, 0, 255, true, -1, -1, -1},
    {" BAL Ratio", -1, false, -1, 0, 255, true, -1, -1, -1},
    {"     MOD W", 72, false, 0x08, 0, 255, true, -1, -1, -1},
    {" MOD Ratio", -1, false, -1, 0, 255, true, -1, -1, -1},
    {" CTCS/DTCS", 76, false, 0x11, 0, 255, true, -1, -1, -1},
    {"       SQL", 274, false, 0x04, 0, 255, true, -1, -1, -1},
    {"   BPF ALL", -1, false, -1, 0, 255, false, 2, -1, 4},
    {"    BPF T1", 68, true, 0x0C, -128, 127, true, 3, -1, 2},
    {"    BPF T2", 69, true, 0x0D, -128, 127, true, 3, -1, 3},
    {"       TXF", -1, false, -1, 0, 255, false, 1, -1, 0},
    {"   S-METER", -1, false, -1, 0, 255, false, 4, -1, 1},
};

struct ReadingDef {
    const char* label;
    enum Kind { kVolts5, kVolts20, kTemperature, kPercent } kind;
};
// Rows of the two reading lists: four [A/D] rows and eight [D/A] rows, each with its label and the
// conversion ReadingText applies.
constexpr ReadingDef kReadings[2][8] = {
    {{"VIN  :", ReadingDef::kVolts20},
     {"TEMPS:", ReadingDef::kTemperature},
     {"LVIN :", ReadingDef::kVolts5},
     {"SD   :", ReadingDef::kVolts5}},
    {{"BPF T1 :", ReadingDef::kVolts5},
     {"T2/POW :", ReadingDef::kVolts5},
     {"REF    :", ReadingDef::kVolts5},
     {"MOD BAL:", ReadingDef::kPercent},
     {"Dev    :", ReadingDef::kVolts5},
     {"CTCSS  :", ReadingDef::kVolts5},
     {"SQL Lev:", ReadingDef::kPercent},
     {"AGC    :", ReadingDef::kVolts5}},
};

// Strips leading spaces from a right-aligned title for the journal. An all-space title gives an
// empty string.
std::string Trimmed(const std::string& title) {
    const size_t first = title.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : title.substr(first);
}

// The image byte as the journal prints it: 200 gives -56 when signed and 200 when not.
int ByteValue(int byte, bool isSigned) {
    return isSigned && byte > 127 ? byte - 256 : byte;
}

// The N level as a share of W scaled to 0..255 and rounded half up. For example, n 100 and w 200
// give floor(127.5 + 0.5) = 128. A zero on either side gives 0 instead of dividing.
int Ratio(int n, int w) {
    return w == 0 || n == 0 ? 0 : static_cast<int>(std::floor(n * 255.0 / w + 0.5));
}

}  // namespace

// The parameter view reads the same image the clone read fills, with the border table supplying
// its REF Area lines.
clsIndOp_RigL660::clsIndOp_RigL660(frmCom& com, clsCmcCln3Sequence& seq, clsCmcRadio& radio, clsConsole& console,
                                   ConsoleListBox& listBox, OpView& view)
    : com_(com),
      seq_(seq),
      radio_(radio),
      console_(console),
      listBox_(listBox),
      view_(view),
      eep_(radio.eepImage, RigL660Op_Table_Txf_TempBorder) {
    seq_.SetSubNameCheck(RigOpFunc_CheckSubNameLegal);
    // At -1, every reading slot differs from its first value, so the first reading of each row is
    // always drawn.
    lastShown_.fill(-1);
}

// Compares the first four characters as text, so "0099" and "0100" pass and "0101" fails. A
// shorter name compares as a prefix, so "01" passes.
bool clsIndOp_RigL660::RigOpFunc_CheckSubNameLegal(const std::string& nameS) {
    return nameS.substr(0, 4) <= "0100";
}

// Border i of the area table; an index outside 0 to 20 gives 0.
int clsIndOp_RigL660::RigL660Op_Table_Txf_TempBorder(int index) {
    return index >= 0 && index <= 20 ? kBorders[index] : 0;
}

// Fills coefficients_, which TxfStep reads at k 0 to 20 and multiplies by a tenth of the gap
// between the two settings.
bool clsIndOp_RigL660::RigL660Prop_ReadParametersFromExtFile(const std::string& file) {
    return clsCmcProfileIO::ReadConstFile(file, Common::kAppTitle, coefficients_);
}

// Builds one reading row: the label, the raw value right-aligned in three, the value through
// Common::Hex2 with an h, and a converted figure. Volt rows map 0..255 onto 0..5 or 0..20 and
// percent rows onto 0..100, so 128 on a 5 V row gives 2.51V.
std::string clsIndOp_RigL660::ReadingText(int list, int n, int v) {
    const ReadingDef& d = kReadings[list][n];
    std::string converted;
    size_t width = 7;
    switch (d.kind) {
        case ReadingDef::kVolts20:
            converted = AdjFormat::Fixed(v * 20.0 / 255, 2) + "V";
            break;
        case ReadingDef::kVolts5:
            converted = AdjFormat::Fixed(v * 5.0 / 255, 2) + "V";
            break;
        case ReadingDef::kPercent:
            converted = AdjFormat::Fixed(v * 100.0 / 255, 2) + "%";
            break;
        case ReadingDef::kTemperature: {
            width = 8;
            // 0 would divide by zero when r is formed, and 255 makes r zero with a log of minus
            // infinity, so both show *Error instead. The temperature text takes width 8 for its
            // two-character unit.
            if (v == 0 || v == 255) {
                converted = "*Error";
                break;
            }
            // The value becomes a voltage u, a ratio r and then a temperature. For example, v 128
            // gives u 2.51, r 2.11 and 9.27'C. Below 1 degree no leading zero is printed.
            const double u = v * 5.0 / 255;
            const double r = (500000 - 100000 * u) / u / 47000;
            const double t = 1 / (std::log(r) / 4000 + 1 / 298.15) - 273.15;
            converted = AdjFormat::Fixed(t, 2, 0) + "'C";
            break;
        }
    }
    return d.label + AdjFormat::Right(std::to_string(v), 3) + ":" + Common::Hex2(v) +
           "h:" + AdjFormat::Right(converted, width);
}

// Puts placeholder rows and a blank 32-character progress line, which the readings and
// ProgressText overwrite later.
void clsIndOp_RigL660::RigOpFunc_FormResource() {
    view_.SetReadingRow(0, 0, "[A/D]");
    for (int i = 1; i <= 4; ++i) view_.SetReadingRow(0, i, "----");
    view_.SetReadingRow(1, 0, "[D/A]");
    for (int i = 1; i <= 8; ++i) view_.SetReadingRow(1, i, "----");
    view_.SetProgress(std::string(32, ' '));
}

// Attach comes first so that Clear and the setters below reach the list box. Each setter that
// redraws uses the default text until Event_Disp, set last, switches the line to its event text.
void clsIndOp_RigL660::BuildConsole() {
    console_.Attach(&listBox_, this, &seq_, &radio_.eepImage);
    console_.Clear();
    for (const LineDef& d : kLines) {
        const int i = console_.AddItem();
        console_.Title(i, d.title);
        console_.Min(i, d.min);
        console_.Max(i, d.max);
        console_.BarExist(i, d.bar);
        console_.EeAdr(i, d.eeAdr);
        console_.EeDataSigned(i, d.eeSigned);
        console_.E8Command(i, d.e8);
        console_.Event_SendE8(i, d.evSend);
        console_.Event_Enter(i, d.evEnter);
        console_.Event_Disp(i, d.evDisp);
    }
    // Only CH No. wraps, so stepping past the last listed channel returns to the first.
    console_.LoopVal(kChNo, true);
}

// Also runs after every link error. It reports the pending journal, resets the sequence on the
// current port and rebuilds the screen. state_ is left at 0, where the cycle holds until command 0
// starts it.
void clsIndOp_RigL660::RigOpFunc_ResetAll() {
    // What the radio took before a failure stays in it.
    FlushJournal();
    seq_.easyReset(portNo_);
    state_ = 0;
    entered_ = true;
    paraRequest_ = false;
    lastShown_.fill(-1);
    error_ = false;
    readingPending_ = false;
    RigOpFunc_FormResource();
    BuildConsole();
    RedrawAll();
}

// Changing the port restarts everything; setting the same port again does nothing.
void clsIndOp_RigL660::RigOpFunc_SetComPortNo(int portNo) {
    if (portNo == portNo_) return;
    portNo_ = portNo;
    RigOpFunc_ResetAll();
}

// Drops any running procedure without EndProcedure, so there is no beep and no fresh readings. The
// sweep zeroes the BPF lines' wait after their first send, and this restores 200 ms. Clearing
// every Enter flag discards keys pressed before the redraw.
void clsIndOp_RigL660::RedrawAll() {
    procStep_ = 0;
    swLine_ = -1;
    if (console_.ListCount() == kLineCount) {
        console_.WaitAfterE8(kBpfT1, 200);
        console_.WaitAfterE8(kBpfT2, 200);
    }
    for (int i = 0; i < console_.ListCount(); ++i) {
        console_.flgEnterOn(i, false);
        console_.Disp(i);
    }
}

// Command 0 restarts and puts the cycle at state 1, which moves on into the clone read. Commands 1
// and 2 ask for fresh readings and for the parameter text, each only when RigL660Prop_EditEnabled
// allows. Otherwise command 2 clears the text request when RigL660Prop_DispPara returns true.
void clsIndOp_RigL660::RigOpFunc_ClickCmd00(int index) {
    RedrawAll();
    switch (index) {
        case 0:
            RigOpFunc_ResetAll();
            state_ = 1;
            entered_ = true;
            break;
        case 1:
            if (RigL660Prop_EditEnabled()) freshRead_ = true;
            break;
        case 2:
            if (RigL660Prop_EditEnabled()) {
                paraRequest_ = true;
            } else if (RigL660Prop_DispPara()) {
                paraRequest_ = false;
            }
            break;
        default:
            break;
    }
}

// While the link is busy, only the clone-read progress is redrawn. A nonzero waitE8_ moves into
// pause_ once, and no state runs while its counter is above zero.
void clsIndOp_RigL660::task() {
    if (seq_.OpRunning()) {
        if (state_ == 2) view_.SetProgress(ProgressText());
        return;
    }
    if (waitE8_ > 0) {
        pause_.counter(waitE8_);
        waitE8_ = 0;
    }
    if (pause_.counter() > 0) return;
    bool advanced;
    // A true result moves to next with entered_ set, so the new state knows it was just entered;
    // false keeps the state and clears entered_. A link error shows the box and resets. The loop
    // stops once an operation runs, a state holds, a wait is queued or state 19 is reached, so one
    // call runs at most one full pass.
    do {
        int next = (state_ + 1) % kStates;
        advanced = RunState(next);
        if (advanced) {
            state_ = next;
            entered_ = true;
        } else {
            entered_ = false;
        }
        if (error_) {
            view_.MsgBoxCloneErr();
            RigOpFunc_ResetAll();
            return;
        }
    } while (!seq_.OpRunning() && advanced && state_ != 19 && waitE8_ == 0);
}

// Fills 'o' for the share of the image read, so last address 3840 of 7680 gives 16 of 32. Time
// left is elapsed time scaled by remaining over done: 20 s at 50 % leaves about 20 s. Outside read
// mode last is 0, and only the bar and 0 % show.
std::string clsIndOp_RigL660::ProgressText() const {
    const int32_t last = com_.cln3D().workMode() == clsCmcCln3Drv::kModeRead ? com_.cln3D().lastEeAdr() : 0;
    const int n = std::clamp(static_cast<int>(last * 33.0 / kImageSize), 0, 32);
    std::string text = std::string(static_cast<size_t>(n), 'o') + std::string(static_cast<size_t>(32 - n), '.');
    if (last <= 0) return text + "   0 %";
    const double done = std::min(1.0, (last + 1.0) / kImageSize);
    const double elapsed = static_cast<uint32_t>(platform::TickCount() - readStartTick_) / 1000.0;
    const int left = static_cast<int>(std::ceil(elapsed * (1 - done) / done));
    return text + AdjFormat::Right(std::to_string(static_cast<int>(done * 100)), 4) + " %  " + std::to_string(left) +
           " s left";
}

// The frame is Common::Hex2 of the command followed by Common::ByteToAsciiHex of the low byte.
// answer selects the request-answer send that TakeReading relies on.
void clsIndOp_RigL660::SendE8(int command, int value, bool answer) {
    const std::string hex = Common::Hex2(command) + Common::ByteToAsciiHex(value & 0xFF);
    if (answer) {
        seq_.easySendE8ReqAnswer(hex);
    } else {
        seq_.easySendE8NoAnswer(hex);
    }
}

// Runs once after the clone read. modelBytes_ keeps the radio names as bytes for matching reading
// answers. Every line takes its image value, the two ratio lines are computed from N and W, and
// all lines are marked changed so state 16 passes each one through SendE8.
void clsIndOp_RigL660::AfterRead() {
    modelBytes_ = Common::BytesToHex(Common::HexToBytes(radio_.radioNameM() + radio_.radionameS()));
    for (int i = 0; i < console_.ListCount(); ++i) console_.ReadFromEe(i);
    const clsCmcEeprom& e = radio_.eepImage;
    console_.Value(kBalRatio, e.ReadByte(kAdrBalW) ? Ratio(e.ReadByte(kAdrBalN), e.ReadByte(kAdrBalW)) : 0);
    console_.Value(kModRatio, Ratio(e.ReadByte(kAdrModN), e.ReadByte(kAdrModW)));
    for (int i = 0; i < console_.ListCount(); ++i) console_.flgChanged(i, true);
    freshRead_ = true;
    channels_.clear();
    // Only channels in use go into the CH No. list. With none, channel 0 stays, so the list is
    // never empty. The line's range becomes 0 to count minus 1, and it starts at the first entry.
    for (int c = 0; c < clsIndEep_RigL660::kChannels; ++c)
        if (eep_.RigL660Eep_GetChAppear(c)) channels_.push_back(c);
    if (channels_.empty()) channels_.push_back(0);
    console_.Max(kChNo, static_cast<int>(channels_.size()) - 1);
    console_.Value(kChNo, console_.At(kChNo).Min);
    // Last, the adjustment-mode command goes out with value 1.
    SendE8(kCmdAdjustMode, 1);
}

// Accepts only a seven-byte answer that starts with modelBytes_ and has hex digits at bytes 5 and
// 6; for example '3' and '8' give 56. Anything else sets error_ so task() resets.
bool clsIndOp_RigL660::EvaluateReading(int list, int n, int& value) {
    const auto& a = com_.cln3D().varLastE8Answer();
    const auto model = Common::HexToBytes(modelBytes_);
    const int high = a.size() == 7 ? HexDigitValue(static_cast<char>(a[5])) : -1;
    const int low = a.size() == 7 ? HexDigitValue(static_cast<char>(a[6])) : -1;
    if (a.size() != 7 || !std::equal(model.begin(), model.end(), a.begin()) || high < 0 || low < 0) {
        error_ = true;
        return false;
    }
    value = high * 16 + low;
    // Slot list * 4 + n gives 0 to 3 for [A/D] and 4 to 11 for [D/A]. A row is redrawn only when
    // its value differs from the last one shown.
    const int slot = list * 4 + n;
    if (lastShown_[static_cast<size_t>(slot)] != value) {
        lastShown_[static_cast<size_t>(slot)] = value;
        view_.SetReadingRow(list, n + 1, ReadingText(list, n, value));
    }
    return true;
}

// Takes two calls. The first sends the request and returns false, so the state holds while the
// link works; the next call evaluates the answer. readingPending_ is shared by every caller, so
// one reading at a time.
bool clsIndOp_RigL660::TakeReading(int list, int n, int& value) {
    if (!readingPending_) {
        readingPending_ = true;
        SendE8(kCmdReading, list == 0 ? kAdChannels[n] : kDaChannels[n], true);
        return false;
    }
    readingPending_ = false;
    return EvaluateReading(list, n, value);
}

// Executes state_, not next, and advancing happens only on true. State 0 holds, and state 1 passes
// straight on to the clone read.
bool clsIndOp_RigL660::RunState(int& next) {
    int value;
    switch (state_) {
        case 0:
            return false;
        case 1:
            return true;
        // On entry this starts the clone read and holds. The next time it runs, after the read, it
        // sets up the screen from the image and moves on.
        case 2:
            if (entered_) {
                readStartTick_ = platform::TickCount();
                seq_.easyCloneRead();
                return false;
            }
            AfterRead();
            return true;
        // Readings are taken in this pass only when a fresh read was asked for, and the request is
        // used up.
        case 3:
            readings_ = freshRead_;
            freshRead_ = false;
            return true;
        // Sends every changed line. A change to W or a ratio also sends the matching N, rounded
        // half up, so W 200 with ratio 128 gives 100. If a send leaves the link busy the state
        // holds, and cleared flags keep finished lines from being sent again.
        case 16:
            for (int i = 0; i < console_.ListCount(); ++i) {
                if (!console_.At(i).flgChanged) continue;
                console_.flgChanged(i, false);
                console_.SendE8(i);
                if (i == kBalW || i == kBalRatio || i == kModW || i == kModRatio) {
                    const bool bal = i == kBalW || i == kBalRatio;
                    const int w = console_.Value(bal ? kBalW : kModW);
                    const int r = console_.Value(bal ? kBalRatio : kModRatio);
                    const int nValue = static_cast<int>(std::floor(w * r / 255.0 + 0.5));
                    SendE8(bal ? kCmdBalN : kCmdModN, nValue);
                    if (!seq_.SendFailed()) Store(bal ? kAdrBalN : kAdrModN, bal ? "BAL N" : "MOD N", false, nValue);
                }
                if (seq_.OpRunning()) return false;
            }
            // A procedure's trials stay together until its result has been sent.
            if (procStep_ == 0) FlushJournal();
            return true;
        // Runs the Enter event of the first line with both a pending Enter and an event, one per
        // pass.
        case 17:
            for (int i = 0; i < console_.ListCount(); ++i) {
                if (console_.At(i).flgEnterOn && console_.At(i).Event_Enter >= 0) {
                    console_.flgEnterOn(i, false);
                    console_.EnterExec(i);
                    break;
                }
            }
            return true;
        // Steps a running procedure; a step still waiting on a reading holds the state. When a
        // step ends the procedure (procStep_ back to 0), the lines are redrawn.
        case 18: {
            const bool running = procStep_ != 0;
            const bool advance = !running || ProcedureStepDone();
            if (running && procStep_ == 0) RedrawAll();
            return advance;
        }
        // Goes to the parameter text when it was asked for, otherwise back to state 3 for the next
        // pass.
        case 19:
            if (paraRequest_) {
                RedrawAll();
                next = 20;
            } else {
                next = 3;
            }
            return true;
        // Shows the parameter text on entry and holds while paraRequest_ stays set. Once the
        // request is cleared it returns to 19 and focuses the button.
        case 20:
            if (entered_) view_.SetParaText(eep_.RigL660Eep_DispPara());
            if (paraRequest_) return false;
            next = 19;
            view_.FocusParaButton();
            return true;
        default:
            // States 4 to 7 read the four [A/D] rows and 8 to 15 the eight [D/A] rows, so state 9
            // is [D/A] row 1. An error counts as advancing so task() sees error_ and resets.
            if (state_ >= 4 && state_ <= 15) {
                if (!readings_) return true;
                const int list = state_ < 8 ? 0 : 1;
                const int n = state_ < 8 ? state_ - 4 : state_ - 8;
                return TakeReading(list, n, value) || error_;
            }
            return true;
    }
}

// Clears every procedure's flags, asks for fresh readings in the next pass and beeps. State 16
// flushes the journal once procStep_ is 0.
void clsIndOp_RigL660::EndProcedure() {
    procStep_ = 0;
    txfEnter_ = txfEnterMark_ = txfSecond_ = txfComputed_ = false;
    smEnter_ = smStored_ = smSecond_ = false;
    swT1_ = swT2_ = swAll_ = false;
    // The lists show what the radio reads with the result.
    freshRead_ = true;
    view_.Beep();
}

// Steps 1 to 5 go to TXF, 6 to 8 to the S-meter, and anything from 9 up to the sweep.
bool clsIndOp_RigL660::ProcedureStepDone() {
    if (procStep_ >= 1 && procStep_ <= 5) return TxfStep();
    if (procStep_ >= 6 && procStep_ <= 8) return SMeterStep();
    return SweepStep();
}

// The highest border index from 0 to 19 not above the reading, so 100 gives 8 (border 96) and 255
// gives 19. The last area is open-ended.
int clsIndOp_RigL660::TemperatureArea(int reading) const {
    int area = 0;
    for (int i = 0; i < 20; ++i)
        if (kBorders[i] <= reading) area = i;
    return area;
}

// Runs two passes driven by Enter. Step 2 seeds the TXF line, and steps 3 and 4 rewrite REF bytes
// around the current temperature area while the setting is adjusted. The second Enter computes and
// writes all 40 bytes.
bool clsIndOp_RigL660::TxfStep() {
    int reading;
    switch (procStep_) {
        case 1:
            txfLastArea_ = -1;
            txfEnterMark_ = false;
            procStep_ = 2;
            return true;
        case 2:
            if (!TakeReading(0, kTemperatureRow, reading)) return error_;
            // The first pass starts from the image's REF Initial for the current area (address 217
            // + 2 * area). The second starts from the first setting plus 22, capped at 255, so 200
            // gives 222. The cleared flag keeps state 16 from sending the line; step 4 sends it as
            // REF bytes.
            if (!txfSecond_) {
                console_.Value(kTxf, radio_.eepImage.ReadByte(kReferenceBase + 1 + 2 * TemperatureArea(reading)));
            } else {
                console_.Value(kTxf, txfFirst_ > 232 ? 255 : txfFirst_ + 22);
            }
            console_.flgChanged(kTxf, false);
            procStep_ = 3;
            return true;
        case 3: {
            if (!TakeReading(0, kTemperatureRow, reading)) return error_;
            const int area = TemperatureArea(reading);
            const int value = console_.Value(kTxf);
            // With no change of setting or area and no Enter, nothing is rewritten, and step 5
            // returns to 3.
            if (value == txfLastValue_ && area == txfLastArea_ && !txfEnter_) {
                procStep_ = 5;
                return true;
            }
            // Otherwise the bytes for the area and its two neighbours are rewritten, clamped to
            // 0..39, so area 8 gives bytes 14 to 19.
            txfFirstByte_ = std::max(0, 2 * area - 2);
            txfLastByte_ = std::min(39, 2 * area + 3);
            // On the second Enter each of the 21 REF points is the first setting minus its
            // coefficient times a tenth of the gap between the settings. Each slant is the rise
            // between points per border span times 32, so a rise of 2 over a 16-wide area gives 4.
            // offset_ shifts the curve so that, with the bytes' own rounding, the current reading
            // yields the first setting.
            if (txfEnter_ && txfSecond_) {
                txfSecondSetting_ = value;
                const double s = (txfSecondSetting_ - txfFirst_) / 10.0;
                for (int k = 0; k <= 20; ++k)
                    ref_[static_cast<size_t>(k)] = txfFirst_ - s * coefficients_[static_cast<size_t>(k)];
                for (int k = 0; k < 20; ++k)
                    slant_[static_cast<size_t>(k)] = (ref_[static_cast<size_t>(k + 1)] - ref_[static_cast<size_t>(k)]) /
                                                     (kBorders[k + 1] - kBorders[k]) * 32;
                const double expected =
                    std::floor(ref_[static_cast<size_t>(area)] + 0.5) +
                    (reading - kBorders[area]) *
                        static_cast<double>(AdjFormat::RoundEven(slant_[static_cast<size_t>(area)])) / 32;
                offset_ = txfFirst_ - static_cast<int>(std::floor(expected));
                txfFirstByte_ = 0;
                txfLastByte_ = 39;
                txfComputed_ = true;
            } else if (txfEnter_) {
                txfFirst_ = value;
            }
            txfLastValue_ = value;
            txfLastArea_ = area;
            txfEnterMark_ = txfEnter_;
            txfEnter_ = false;
            txfByte_ = txfFirstByte_;
            procStep_ = 4;
            return true;
        }
        // Sends one REF byte per pass, with odd bytes REF Initial and even bytes REF Slant. Before
        // the computation every initial in range takes the setting and every slant is 0.
        // Afterwards, initials are rounded points plus offset_, clamped to 0..255, and slants are
        // rounded half to even and clamped to -128..127.
        case 4: {
            const int k = txfByte_;
            int v;
            if (txfComputed_) {
                v = k % 2 == 1
                        ? std::clamp(static_cast<int>(std::floor(ref_[static_cast<size_t>(k / 2)] + 0.5)) + offset_, 0,
                                     255)
                        : static_cast<int>(
                              std::clamp<long>(AdjFormat::RoundEven(slant_[static_cast<size_t>(k / 2)]), -128, 127));
            } else {
                v = k % 2 == 1 ? console_.Value(kTxf) : 0;
            }
            SendE8(kCmdReference + k, v);
            if (!seq_.SendFailed())
                Store(kReferenceBase + k, (k % 2 ? "REF Initial " : "REF Slant ") + std::to_string(k / 2), k % 2 == 0,
                      v);
            // After the last byte an Enter goes to step 5; otherwise it returns to 3 to watch for
            // changes.
            if (++txfByte_ > txfLastByte_) procStep_ = txfEnterMark_ ? 5 : 3;
            return true;
        }
        // Step 5: without an Enter, return to watching; after the second pass, end; after the
        // first, start the second.
        default:
            if (!txfEnterMark_) {
                procStep_ = 3;
            } else if (txfSecond_) {
                EndProcedure();
            } else {
                txfSecond_ = true;
                procStep_ = 1;
            }
            return true;
    }
}

// Runs two passes. The first Enter stores the detector reading as RSSI S3 and the second as RSSI
// S1, each sent to the radio and written into the image.
bool clsIndOp_RigL660::SMeterStep() {
    int reading;
    switch (procStep_) {
        case 6:
            smEnter_ = false;
            smStored_ = false;
            procStep_ = 7;
            return true;
        case 7:
            if (!TakeReading(0, kDetectorRow, reading)) return error_;
            if (smEnter_) {
                SendE8(smSecond_ ? kCmdRssiS1 : kCmdRssiS3, reading);
                // A failed send stores nothing and stays at step 7, so the Enter, still set,
                // retries with the next reading.
                if (seq_.SendFailed()) return true;
                const char* level = smSecond_ ? "RSSI S1 Level" : "RSSI S3 Level";
                Store(smSecond_ ? kAdrRssiS1 : kAdrRssiS3, level, false, reading);
                (smSecond_ ? smS1_ : smS3_) = reading;
                smStored_ = true;
                view_.ShowStatus(std::string("S-meter: ") + level + " stored as " + std::to_string(reading) + ".");
            }
            procStep_ = 8;
            return true;
        // Until an Enter stores a value, the reading keeps refreshing. After S3 the second pass
        // starts, and the line redraws to ask for S1.
        default:
            if (!smStored_) {
                procStep_ = 7;
            } else if (smSecond_) {
                EndProcedure();
                view_.ShowStatus("S-meter stored: RSSI S3 Level " + std::to_string(smS3_) + ", RSSI S1 Level " +
                                 std::to_string(smS1_) + ".");
            } else {
                smSecond_ = true;
                procStep_ = 6;
                console_.Disp(kSMeter);
            }
            return true;
    }
}

// Sweeps BPF T1, then T2, or just one of them. Each value is sent in turn and the detector read,
// and the line is left midway between the first and last values that gave the highest reading.
bool clsIndOp_RigL660::SweepStep() {
    int reading;
    switch (procStep_) {
        case 9:
            procStep_ = 10;
            return true;
        // Lines to be swept start at 0, and their flags are cleared so state 16 does not send
        // them.
        case 10:
            if (swT1_) console_.Value(kBpfT1, 0);
            if (swT2_) console_.Value(kBpfT2, 0);
            console_.flgChanged(kBpfT1, false);
            console_.flgChanged(kBpfT2, false);
            procStep_ = 11;
            return true;
        // The level reading becomes the base, and T1 is swept before T2; with neither left, step
        // 13 ends the sweep. An ALL sweep starts at minus the base and steps by 2 until 255 minus
        // the base or the line's Max. A single sweep covers the line's range in steps of 1.
        case 11:
            if (!TakeReading(0, kLevelRow, reading)) return error_;
            swBase_ = reading;
            swLine_ = swT1_ ? kBpfT1 : (swT2_ ? kBpfT2 : -1);
            if (swLine_ < 0) {
                procStep_ = 13;
                return true;
            }
            console_.Value(swLine_, swAll_ ? -swBase_ : console_.At(swLine_).Min);
            console_.flgChanged(swLine_, false);
            swBest_ = -1;
            swFirstBest_ = swLastBest_ = console_.At(swLine_).Min;
            swSub_ = 0;
            procStep_ = 12;
            return true;
        case 12: {
            // Alternates between sending the value and reading the detector. After the first send
            // the line's wait drops to 0, so later steps run without a pause; RedrawAll restores
            // it.
            if (swSub_ == 0) {
                console_.SendE8(swLine_);
                swSub_ = 1;
                return true;
            }
            if (!TakeReading(0, kDetectorRow, reading)) return error_;
            swSub_ = 0;
            console_.WaitAfterE8(swLine_, 0);
            const int value = console_.Value(swLine_);
            // A higher reading starts the best run again at this value, and an equal one extends
            // it.
            if (reading >= swBest_) {
                if (reading > swBest_) swFirstBest_ = value;
                swLastBest_ = value;
                swBest_ = reading;
            }
            const bool end = (swAll_ && value >= 255 - swBase_) || value >= console_.At(swLine_).Max;
            if (!end) {
                console_.Value(swLine_, value + (swAll_ ? 2 : 1));
                console_.flgChanged(swLine_, false);
                return true;
            }
            // The midpoint rounds down, so a best run from 10 to 14 gives 12 and one from -3 to -2
            // gives -3. Value leaves the flag set here, so state 16 sends and journals the result.
            console_.Value(swLine_, static_cast<int>(std::floor((swFirstBest_ + swLastBest_) / 2.0)));
            if (swLine_ == kBpfT1) {
                swT1_ = false;
            } else {
                swT2_ = false;
            }
            procStep_ = 11;
            return true;
        }
        // Step 13 ends the sweep and reports both final settings.
        default:
            EndProcedure();
            view_.ShowStatus("Sweep done: BPF T1 " + std::to_string(console_.Value(kBpfT1)) + ", BPF T2 " +
                             std::to_string(console_.Value(kBpfT2)) + ".");
            return true;
    }
}

// Hertz shown as MHz with six decimals and at least minInt integer digits.
std::string clsIndOp_RigL660::FreqText(double hz, const char* suffix, int minInt) const {
    return AdjFormat::Fixed(hz / 1e6, 6, minInt) + suffix;
}

// The line's value indexes the channel list, clamped into it. Check_Inh flags inhibit, and the top
// bit is masked off before a frequency is shown. A TX equal to RX shows as an arrow, and channel
// numbers below 10 get a leading zero.
std::string clsIndOp_RigL660::ChannelText(int value) const {
    const int ch =
        channels_.empty()
            ? 0
            : channels_[static_cast<size_t>(std::clamp<int>(value, 0, static_cast<int>(channels_.size()) - 1))];
    const int adr = clsIndEep_RigL660::ChannelAddress(ch);
    const bool rxInh = eep_.Check_Inh(adr);
    const bool txInh = eep_.Check_Inh(adr + 4);
    const uint32_t rx = eep_.RigL660Eep_GetChFreqRxReal(ch) & 0x7FFFFFFF;
    const uint32_t tx = eep_.RigL660Eep_GetChFreqTxReal(ch) & 0x7FFFFFFF;
    std::string no = std::to_string(ch + 1);
    if (no.size() < 2) no = "0" + no;
    std::string text = console_.At(kChNo).Title + ": " + no + " RX = ";
    text += rxInh ? "Inhibit   " : FreqText(rx, "", 1);
    text += ", TX = ";
    if (txInh) {
        text += "Inhibit   ";
    } else if (!rxInh && rx == tx) {
        text += "  <-      ";
    } else {
        text += FreqText(tx, "", 1);
    }
    static const char* kPower[] = {"High", "Low2", "Low1"};
    text += std::string("  RF Power: ") + kPower[eep_.RigL660Eep_GetChRFPower(ch)];
    text += std::string("  Mode:") + (eep_.RigL660Eep_GetChMode(ch) ? " Narrow" : " Wide");
    return text;
}

// Outside the TXF procedure only the prompt shows. The second pass shows the TX frequency raised
// by 10 ppm, so 150 MHz shows as 150.001500MHz.
std::string clsIndOp_RigL660::TxfText() const {
    const std::string title = console_.At(kTxf).Title;
    if (procStep_ < 1 || procStep_ > 5) return title + ": [Enter] to Start";
    const int ch = channels_.empty() ? 0
                                     : channels_[static_cast<size_t>(std::clamp<int>(
                                           console_.Value(kChNo), 0, static_cast<int>(channels_.size()) - 1))];
    const int adr = clsIndEep_RigL660::ChannelAddress(ch);
    std::string text = title + (txfSecond_ ? ": 2nd TX Freq = " : ": 1st TX Freq = ");
    if (eep_.Check_Inh(adr + 4)) {
        text += "Inhibit";
    } else {
        double hz = eep_.RigL660Eep_GetChFreqTxReal(ch) & 0x7FFFFFFF;
        if (txfSecond_) hz *= 1.00001;
        text += FreqText(hz, "MHz", 3);
    }
    return text + ", Setting = " + AdjFormat::Right(std::to_string(console_.Value(kTxf)), 3) + console_.BarString(kTxf);
}

// Event numbers come from kLines: 0 CH No., 1 TXF, 2 BPF ALL, 3 BPF T1 and T2, 4 S-METER. Any
// other number shows question marks.
std::string clsIndOp_RigL660::ConsEv_Disp(clsConsole& console, int index, int evNo, int value) {
    const bool sweeping = procStep_ >= 9 && procStep_ <= 13;
    switch (evNo) {
        case 0:
            return ChannelText(value);
        case 1:
            return TxfText();
        case 2:
            return console.At(index).Title + (sweeping && swFromLine_ == index ? ": Sweeping" : ": [Enter] to Sweep");
        case 3: {
            const bool pending = (index == kBpfT1 && swT1_) || (index == kBpfT2 && swT2_);
            // The bar spans the signed setting; the scale says so, as the [D/A] list reads it unsigned.
            return console.DefaultString(index) + " -128..127" +
                   (!sweeping ? " [Enter] to Sweep" : (pending ? " Sweeping" : ""));
        }
        case 4:
            // Outside the procedure, the prompt carries the last stored pair once S1 exists.
            // During it, the text names the level Enter will store.
            if (procStep_ < 6 || procStep_ > 8) {
                const std::string last =
                    smS1_ >= 0 ? "  (stored: S3 " + std::to_string(smS3_) + ", S1 " + std::to_string(smS1_) + ")" : "";
                return console.At(index).Title + ": [Enter] to Start" + last;
            }
            return console.At(index).Title + (smSecond_ ? ": RSSI S1 Level " : ": RSSI S3 Level ") +
                   (smS3_ >= 0 ? " (S3 stored: " + std::to_string(smS3_) + ")" : "");
        default:
            return "???";
    }
}

// Only CH No. has a send event. Its value indexes the channel list, and the radio gets the channel
// number counting from 1.
void clsIndOp_RigL660::ConsEv_SendE8(clsConsole&, int, int evNo, int value) {
    if (evNo != 0 || channels_.empty()) return;
    selectedChannel_ =
        channels_[static_cast<size_t>(std::clamp<int>(value, 0, static_cast<int>(channels_.size()) - 1))];
    SendE8(kCmdSelectChannel, selectedChannel_ + 1);
}

// Enter during a running TXF or S-meter procedure marks the key for its step. Otherwise it drops
// any other procedure through RedrawAll, flushes the journal under a new heading and starts
// afresh. A running sweep ignores Enter; 2 sweeps T1, 3 T2 and 4 both.
void clsIndOp_RigL660::ConsEv_Enter(clsConsole&, int index, int evNo, int) {
    switch (evNo) {
        case 0:
            if (procStep_ >= 1 && procStep_ <= 5) {
                txfEnter_ = true;
            } else {
                RedrawAll();
                StartJournal("TXF");
                txfEnter_ = txfEnterMark_ = txfSecond_ = txfComputed_ = false;
                procStep_ = 1;
            }
            break;
        case 1:
            if (procStep_ >= 6 && procStep_ <= 8) {
                smEnter_ = true;
            } else {
                RedrawAll();
                StartJournal("S-METER");
                smSecond_ = false;
                smS3_ = smS1_ = -1;
                procStep_ = 6;
            }
            break;
        case 2:
        case 3:
        case 4:
            if (procStep_ >= 9 && procStep_ <= 13) break;
            swT1_ = evNo == 2 || evNo == 4;
            swT2_ = evNo == 3 || evNo == 4;
            swAll_ = evNo == 4;
            RedrawAll();
            StartJournal(evNo == 2 ? "BPF T1 sweep" : evNo == 3 ? "BPF T2 sweep" : "BPF ALL sweep");
            swFromLine_ = index;
            procStep_ = 9;
            for (int i : {kBpfAll, kBpfT1, kBpfT2}) console_.Disp(i);
            break;
        default:
            break;
    }
}

// Journals a line's send under its trimmed title and image address.
void clsIndOp_RigL660::ValueSent(clsConsole& console, int index, int oldByte, int newByte) {
    const clsConsole::Line& l = console.At(index);
    Journal(l.EeAdr, Trimmed(l.Title), l.EeDataSigned, oldByte, newByte);
}

// Keeps one entry per address. A later change only updates the after byte, so 10 -> 12 -> 14 logs
// 10 -> 14.
void clsIndOp_RigL660::Journal(int address, const std::string& label, bool isSigned, int oldByte, int newByte) {
    for (Change& c : journal_) {
        if (c.address == address) {
            c.after = newByte;
            return;
        }
    }
    journal_.push_back({address, label, isSigned, oldByte, newByte});
}

// Journals against the image's current byte, then writes the low byte into the image.
void clsIndOp_RigL660::Store(int address, const std::string& label, bool isSigned, int value) {
    Journal(address, label, isSigned, radio_.eepImage.ReadByte(address), value & 0xFF);
    radio_.eepImage.WriteByte(address, static_cast<uint8_t>(value & 0xFF));
}

// Reports the changes so far before naming the new source.
void clsIndOp_RigL660::StartJournal(const std::string& source) {
    FlushJournal();
    journalSource_ = source;
}

void clsIndOp_RigL660::FlushJournal() {
    const std::string prefix = journalSource_.empty() ? std::string() : journalSource_ + ": ";
    for (const Change& c : journal_) {
        // Changes that ended where they began are not reported; the journal and source are emptied
        // either way.
        if (c.before == c.after) continue;
        view_.ValueLogged(prefix + c.label + " [" + std::to_string(c.address) +
                          "]: " + std::to_string(ByteValue(c.before, c.isSigned)) + " -> " +
                          std::to_string(ByteValue(c.after, c.isSigned)));
    }
    journal_.clear();
    journalSource_.clear();
}
