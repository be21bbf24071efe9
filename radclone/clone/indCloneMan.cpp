/*
 * Runs the clone driver for the application. Info, Read and Write set the driver's speed and
 * framing, start it with OnDriverDone as its callback, and Started keeps the completion and opens
 * the progress view. When the driver ends, OnDriverDone lets a hook judge a successful information
 * or read, shows a box for any failure, closes or keeps the progress window, then runs the
 * completion. A repaint task refreshes the bar and status from the driver's data bytes until the
 * driver is idle.
 */
#include "radclone/clone/indCloneMan.h"

#include <algorithm>
#include <utility>

#include "platform/Dialogs.h"
#include "platform/SerialPortInfo.h"
#include "platform/SerialPortName.h"
#include "platform/TickCount.h"
#include "protocol/CloneProtocol.h"
#include "radclone/clone/PortText.h"
#include "radclone/core/TextFormat.h"
#include "radclone/core/cmcGTex.h"

using namespace clonewire;

namespace {

// The check line that suggests the normal speed.
constexpr int kTryNormalSpeedLine = 3;

std::vector<int> CheckLines(int code) {
    switch (code) {
        case 10:
            return {0, 2, 3};
        case 11:
        case 12:
            return {0, 1, 2, 3, 4, 5};
        case 13:
            return {6, 7};
        case 14:
            return {0, 4, 5};
        case 16:
            return {};
        default:
            return {0, 1, 2, 3};
    }
}

}  // namespace

indCloneMan::indCloneMan(platform::TimerService& timers, cmcGTex& overlay, platform::Dialogs& dialogs)
    : driver_(timers), task_(cmcTask::Create(timers)), overlay_(overlay), dialogs_(&dialogs) {
    task_->SetCallback([this](cmcTask&) { Repaint(); });
}

indCloneMan::~indCloneMan() {
    task_->Clear();
}

void indCloneMan::PrepareSpeed(cmcCloneDrv& driver, int port, bool high) {
    driver.SetPreCommand(SpeedSwitchText(high, driver.ModelWord()));
    driver.SetPort(port, PortSettings(high));
    driver.SetCommandPreamble(CommandPreamble(high));
    driver.SetDataPreamble(DataPreamble(high));
    driver.SetCountInEndFrame(true);
}

bool indCloneMan::Info(Completion completion, bool connecting) {
    if (IsBusy()) return false;
    // The information always runs at normal speed; only Read and Write use high_.
    PrepareSpeed(driver_, port_, false);
    // The information moves no data. A total of 0 makes ProgressText empty and LitBlocks 0.
    expectedBytes_ = 0;
    return Started(driver_.StartInfo([this](dst_CDrv_Result& r) { OnDriverDone(r); }), dst_CDrv_Result::kInfo,
                   connecting, std::move(completion));
}

bool indCloneMan::Read(const AddressRanges& ranges, Completion completion) {
    if (IsBusy()) return false;
    PrepareSpeed(driver_, port_, high_);
    expectedBytes_ = RangeBytes(ranges);
    return Started(driver_.StartRead(ranges, [this](dst_CDrv_Result& r) { OnDriverDone(r); }), dst_CDrv_Result::kRead,
                   true, std::move(completion));
}

bool indCloneMan::Write(const cmcEeprom& image, const AddressRanges& ranges, Completion completion) {
    if (IsBusy()) return false;
    PrepareSpeed(driver_, port_, high_);
    expectedBytes_ = RangeBytes(ranges);
    return Started(driver_.StartWrite(image, ranges, [this](dst_CDrv_Result& r) { OnDriverDone(r); }),
                   dst_CDrv_Result::kWrite, true, std::move(completion));
}

void indCloneMan::Cancel() {
    driver_.Cancel();
}

bool indCloneMan::Started(bool started, uint8_t kind, bool showProgress, Completion completion) {
    if (!started) return false;
    completion_ = std::move(completion);
    // Marks the window as connecting: Repaint and CloseProgress then leave the bar alone.
    connecting_ = kind == dst_CDrv_Result::kInfo;
    dataStart_ = platform::TickCount();
    if (showProgress && view_) {
        // Connecting, reading or writing, through the port and the device it leads to.
        const std::string device = platform::SerialPortName(port_);
        // The kind picks the record's line: 1 for information, 2 for read, 3 for write.
        view_->SetActivity(FormatText(overlay_.GetText("GI_Progress_Texts", 1 + kind - dst_CDrv_Result::kInfo),
                                      {static_cast<int64_t>(port_), device}));
        view_->SetCancel([this] { Cancel(); });
        // The window opens once and stays up through the information and the transfer that follows
        // it.
        if (!progressShown_) view_->ShowProgress();
        progressShown_ = true;
        view_->SetProgress(0, expectedBytes_);
        view_->SetStatus(connecting_ ? std::string() : ProgressText(overlay_, 0, expectedBytes_, 0));
        task_->SetInterval(kRepaintMs);
    }
    return true;
}

void indCloneMan::Repaint() {
    if (view_ && progressShown_ && !connecting_) {
        view_->SetProgress(driver_.DataBytes(), expectedBytes_);
        view_->SetStatus(
            ProgressText(overlay_, driver_.DataBytes(), expectedBytes_, platform::TickCount() - dataStart_));
    }
    // The repaint task stops itself once the driver is idle.
    if (!driver_.IsBusy()) task_->SetInterval(-1);
}

void indCloneMan::CloseProgress() {
    if (!progressShown_) return;
    progressShown_ = false;
    task_->SetInterval(-1);
    if (view_) {
        view_->SetCancel(nullptr);
        if (!connecting_) view_->SetProgress(driver_.DataBytes(), expectedBytes_);
        view_->CloseProgress();
    }
}

void indCloneMan::ShowFailure(const dst_CDrv_Result& result) {
    // A write that sent data and was not plainly refused may have changed part of the radio's
    // memory.
    const bool partial = result.kind == dst_CDrv_Result::kWrite && driver_.DataBytes() > 0 && !result.verdictRefused;
    std::string text;
    if (result.code == kCancelled) {
        // A cancelled read or information changes nothing and needs no box; the caller tells.
        if (result.kind != dst_CDrv_Result::kWrite) return;
        text = overlay_.GetText("GI_Mess_CloneCancelled", 1);
        if (partial) text += "\n\n" + overlay_.GetText("GI_Mess_CloneErr_PartialWrite");
    } else {
        FailureContext context;
        context.port = port_;
        context.device = driver_.DeviceName();
        context.checkRecord = checkRecord_;
        if (!high_) context.slowRetryLine = slowRetryLine_;
        context.partialWrite = partial;
        context.keptOld = result.verdictRefused;
        // The port's reason is added only for kPortOpen, and only when the driver recorded an
        // error.
        if (result.code == kPortOpen && driver_.PortError())
            context.portReason =
                PortProblemText(overlay_, platform::DiagnosePort(driver_.DeviceName(), driver_.PortError()));
        text = FailureText(overlay_, result.code, context);
    }
    dialogs_->MessageBox(text, overlay_.GetText("GI_Sys_AppTitle"),
                         result.code == kCancelled ? platform::MsgIcon::Warning : platform::MsgIcon::Error,
                         platform::MsgButtons::Ok);
}

void indCloneMan::OnDriverDone(dst_CDrv_Result& result) {
    if (result.code == kOk) {
        if (result.kind == dst_CDrv_Result::kInfo) {
            // With no hook, a successful information counts as kWrongRadio and a read as
            // kIncomplete. Writes keep their code.
            if (infoHook_)
                infoHook_(result);
            else
                result.code = kWrongRadio;
        } else if (result.kind == dst_CDrv_Result::kRead) {
            if (readHook_)
                readHook_(result);
            else
                result.code = kIncomplete;
        }
    }
    if (result.code != kOk) ShowFailure(result);
    // The information that opens a read or write keeps the window for the transfer that follows.
    const bool continues = connecting_ && result.code == kOk;
    if (!continues) CloseProgress();
    // The completion is taken out first, because it may start the next transfer and store a new
    // one.
    Completion completion = std::move(completion_);
    completion_ = nullptr;
    if (completion) completion(result);
    // If the completion started no transfer after a successful information, the kept window is
    // closed now.
    if (continues && !IsBusy()) CloseProgress();
}

// Only the port and its reason are filled in, so no device, partial-write or kept-old lines
// appear.
std::string indCloneMan::FailureText(cmcGTex& overlay, int code, int port, const std::string& portReason) {
    FailureContext context;
    context.port = port;
    context.portReason = portReason;
    return FailureText(overlay, code, context);
}

std::string indCloneMan::FailureText(cmcGTex& overlay, int code, const FailureContext& context) {
    if (code == kOk) return {};
    std::string text;
    if (code == kCancelled) {
        text = overlay.GetText("GI_Mess_CloneCancelled", 1);
    } else if (code == kPortOpen) {
        text = FormatText(overlay.GetText("GI_Mess_CloneErr_Head", 2), {static_cast<int64_t>(context.port)});
        if (!context.portReason.empty()) text += "\n" + context.portReason;
    } else {
        text = overlay.GetText("GI_Mess_CloneErr_Head", code);
        if (code == kTimeout && !context.device.empty())
            text += "\n" + FormatText(overlay.GetText("GI_Mess_CloneErr_Device"),
                                      {static_cast<int64_t>(context.port), context.device});
    }
    if (context.partialWrite) text += "\n" + overlay.GetText("GI_Mess_CloneErr_PartialWrite");
    if (context.keptOld) text += "\n" + overlay.GetText("GI_Mess_CloneErr_KeptOld");
    // A cancellation gets no check lines.
    if (code == kCancelled) return text;
    text += "\n\n";
    std::vector<int> lines = CheckLines(code);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += "\n";
        // For code 10 the lines are 0, 2 and 3. With slowRetryLine_ at 8, they become 0, 2 and 8.
        const bool slowRetry = lines[i] == kTryNormalSpeedLine && context.slowRetryLine >= 0;
        text += overlay.GetText(context.checkRecord, slowRetry ? context.slowRetryLine : lines[i]);
    }
    return text;
}

std::string indCloneMan::ProgressText(cmcGTex& overlay, int64_t done, int64_t total, uint32_t elapsedMs) {
    if (total <= 0) return {};
    // Clamped so that a count beyond the total never shows more than 100.
    const int64_t percent = std::clamp<int64_t>(done * 100 / total, 0, 100);
    // The rate is worth telling only once the transfer has run a little.
    if (done <= 0 || done >= total || elapsedMs < 1000)
        return FormatText(overlay.GetText("GI_Progress_Texts", 4), {percent});
    const int64_t left = (static_cast<int64_t>(elapsedMs) * (total - done) / done + 999) / 1000;
    if (left < 60) return FormatText(overlay.GetText("GI_Progress_Texts", 5), {percent, left});
    return FormatText(overlay.GetText("GI_Progress_Texts", 6), {percent, left / 60, left % 60});
}

int indCloneMan::LitBlocks(int64_t done, int64_t total) {
    if (total <= 0) return 0;
    // Scales by kProgressBlocks+1 and caps at kProgressBlocks. With 10 blocks, 50 of 100 lights 5
    // blocks, and 91 of 100 already lights all 10.
    int64_t lit = done * (kProgressBlocks + 1) / total;
    return static_cast<int>(lit < kProgressBlocks ? (lit < 0 ? 0 : lit) : kProgressBlocks);
}
