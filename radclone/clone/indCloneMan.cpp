#include "radclone/clone/indCloneMan.h"

#include <utility>

#include "platform/Dialogs.h"
#include "protocol/CloneProtocol.h"
#include "radclone/core/TextFormat.h"
#include "radclone/core/cmcGTex.h"

using namespace clonewire;

namespace {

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

bool indCloneMan::Info(Completion completion) {
    if (IsBusy()) return false;
    PrepareSpeed(driver_, port_, false);
    expectedBytes_ = 0;
    return Started(driver_.StartInfo([this](dst_CDrv_Result& r) { OnDriverDone(r); }), false, std::move(completion));
}

bool indCloneMan::Read(const AddressRanges& ranges, Completion completion) {
    if (IsBusy()) return false;
    PrepareSpeed(driver_, port_, high_);
    expectedBytes_ = RangeBytes(ranges);
    return Started(driver_.StartRead(ranges, [this](dst_CDrv_Result& r) { OnDriverDone(r); }), true,
                   std::move(completion));
}

bool indCloneMan::Write(const cmcEeprom& image, const AddressRanges& ranges, Completion completion) {
    if (IsBusy()) return false;
    PrepareSpeed(driver_, port_, high_);
    expectedBytes_ = RangeBytes(ranges);
    return Started(driver_.StartWrite(image, ranges, [this](dst_CDrv_Result& r) { OnDriverDone(r); }), true,
                   std::move(completion));
}

bool indCloneMan::Started(bool started, bool showProgress, Completion completion) {
    if (!started) return false;
    completion_ = std::move(completion);
    if (showProgress && view_) {
        progressShown_ = true;
        view_->ShowProgress();
        view_->SetProgress(0, expectedBytes_);
        task_->SetInterval(kRepaintMs);
    }
    return true;
}

void indCloneMan::Repaint() {
    if (view_ && progressShown_) view_->SetProgress(driver_.DataBytes(), expectedBytes_);
    if (!driver_.IsBusy()) task_->SetInterval(-1);
}

void indCloneMan::OnDriverDone(dst_CDrv_Result& result) {
    if (result.code == kOk) {
        if (result.kind == dst_CDrv_Result::kInfo) {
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
    if (result.code != kOk) {
        std::string reason;
        if (result.code == kPortOpen) reason = platform::SerialErrorText(driver_.PortError(), driver_.DeviceName());
        dialogs_->MessageBox(FailureText(overlay_, result.code, port_, reason), overlay_.GetText("GI_Sys_AppTitle"),
                             platform::MsgIcon::Error, platform::MsgButtons::Ok);
    }
    if (progressShown_) {
        progressShown_ = false;
        task_->SetInterval(-1);
        if (view_) {
            view_->SetProgress(driver_.DataBytes(), expectedBytes_);
            view_->CloseProgress();
        }
    }
    Completion completion = std::move(completion_);
    completion_ = nullptr;
    if (completion) completion(result);
}

std::string indCloneMan::FailureText(cmcGTex& overlay, int code, int port, const std::string& portReason) {
    if (code == kOk) return {};
    std::string text;
    if (code == kPortOpen) {
        text = FormatText(overlay.GetText("GI_Mess_CloneErr_Head", 2), {static_cast<int64_t>(port)});
        if (!portReason.empty()) text += "\n(" + portReason + ")";
    } else {
        text = overlay.GetText("GI_Mess_CloneErr_Head", code);
    }
    text += "\n\n";
    std::vector<int> lines = CheckLines(code);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += "\n";
        text += overlay.GetText("GI_Mess_CloneErr_Check", lines[i]);
    }
    return text;
}

int indCloneMan::LitBlocks(int64_t done, int64_t total) {
    if (total <= 0) return 0;
    int64_t lit = done * (kProgressBlocks + 1) / total;
    return static_cast<int>(lit < kProgressBlocks ? (lit < 0 ? 0 : lit) : kProgressBlocks);
}
