#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "protocol/AddressRange.h"
#include "radclone/clone/cmcCloneDrv.h"
#include "radclone/pump/cmcTask.h"

class cmcEeprom;
class cmcGTex;
namespace platform {
class Dialogs;
}

// The progress window of a read or write. Showing it disables the main window; closing it
// enables the main window again and gives it the focus.
class CloneProgressView {
public:
    virtual ~CloneProgressView() = default;
    virtual void ShowProgress() = 0;
    // Repaints the bar: done of total data bytes.
    virtual void SetProgress(int64_t done, int64_t total) = 0;
    virtual void CloseProgress() = 0;
    // What the transfer does now ("Reading from the radio through port 1 (/dev/ttyUSB0)...").
    virtual void SetActivity(const std::string& text) { (void)text; }
    // The percentage done and the time left.
    virtual void SetStatus(const std::string& text) { (void)text; }
    // What the window's Cancel runs; nullptr while there is nothing to cancel.
    virtual void SetCancel(std::function<void()> cancel) { (void)cancel; }
};

// Carries the clone operations of the main controller: prepares the line speed, shows the
// progress window, runs the controller's checks on the outcome, reports a failure in a message
// box, and hands the result to the operation's completion.
class indCloneMan final {
public:
    using Completion = std::function<void(dst_CDrv_Result& result)>;
    // Checks the outcome of an information or read; sets result.code to refuse it.
    using Hook = std::function<void(dst_CDrv_Result& result)>;

    static constexpr int kRepaintMs = 30;
    static constexpr int kProgressBlocks = 32;

    indCloneMan(platform::TimerService& timers, cmcGTex& overlay, platform::Dialogs& dialogs);
    ~indCloneMan();
    indCloneMan(const indCloneMan&) = delete;
    indCloneMan& operator=(const indCloneMan&) = delete;

    void SetPortNumber(int port) { port_ = port; }
    int PortNumber() const { return port_; }
    void SetHighSpeed(bool high) { high_ = high; }
    void SetModelWords(uint16_t model, uint16_t sub) { driver_.SetModelWords(model, sub); }
    void SetImageSize(int32_t size) { driver_.SetImageSize(size); }
    void SetInfoHook(Hook hook) { infoHook_ = std::move(hook); }
    void SetReadHook(Hook hook) { readHook_ = std::move(hook); }
    void SetProgressView(CloneProgressView* view) { view_ = view; }
    // Where failure messages go; the controller's message boxes by default.
    void SetDialogs(platform::Dialogs& dialogs) { dialogs_ = &dialogs; }
    // The record of the lines that say what to check after a failure; radclone-cli names its
    // options where the window names its menus. slowRetryLine, when given, stands for the line
    // "try again at normal speed" after a transfer that already ran at normal speed.
    void SetCheckRecord(std::string key, int slowRetryLine = -1) {
        checkRecord_ = std::move(key);
        slowRetryLine_ = slowRetryLine;
    }

    // Refused (false) while a transfer runs. With connecting set, the information is the first
    // part of a read or write: the progress window shows from the start and stays open when the
    // completion starts the transfer itself.
    bool Info(Completion completion, bool connecting = false);
    bool Read(const AddressRanges& ranges, Completion completion);
    bool Write(const cmcEeprom& image, const AddressRanges& ranges, Completion completion);
    bool IsBusy() const { return driver_.IsBusy(); }
    // Ends the running transfer: port closed, completion with kCancelled; nothing else changes.
    void Cancel();

    int64_t ExpectedBytes() const { return expectedBytes_; }
    int64_t DoneBytes() const { return driver_.DataBytes(); }
    cmcCloneDrv& Driver() { return driver_; }

    // What a failure message says besides its code.
    struct FailureContext {
        int port = 1;
        std::string device;      // the device the port led to: named when the radio did not answer
        std::string portReason;  // why the port would not open (code 2), one line
        std::string checkRecord = "GI_Mess_CloneErr_Check";
        bool partialWrite = false;  // a write that failed after data went out
        bool keptOld = false;       // a write the radio refused in so many words
        int slowRetryLine = -1;     // the check line to use for line 3 (try normal speed); -1: line 3
    };
    // The message of a failed transfer; empty for code 0.
    static std::string FailureText(cmcGTex& overlay, int code, const FailureContext& context);
    static std::string FailureText(cmcGTex& overlay, int code, int port, const std::string& portReason = {});
    // "42 % - about 12 s left": the percentage, and the time left once it can be told.
    static std::string ProgressText(cmcGTex& overlay, int64_t done, int64_t total, uint32_t elapsedMs);
    // Sets the driver up to switch the radio and the line to the normal or high speed.
    static void PrepareSpeed(cmcCloneDrv& driver, int port, bool high);
    // Lit blocks of the progress bar.
    static int LitBlocks(int64_t done, int64_t total);

private:
    bool Started(bool started, uint8_t kind, bool showProgress, Completion completion);
    void OnDriverDone(dst_CDrv_Result& result);
    void ShowFailure(const dst_CDrv_Result& result);
    void CloseProgress();
    void Repaint();

    cmcCloneDrv driver_;
    cmcTask::Ptr task_;
    cmcGTex& overlay_;
    platform::Dialogs* dialogs_;
    CloneProgressView* view_ = nullptr;
    bool progressShown_ = false;
    bool connecting_ = false;
    uint32_t dataStart_ = 0;  // tick count when the read or write itself began
    std::string checkRecord_ = "GI_Mess_CloneErr_Check";
    int slowRetryLine_ = -1;
    int port_ = 1;
    bool high_ = false;
    int64_t expectedBytes_ = 0;
    Hook infoHook_;
    Hook readHook_;
    Completion completion_;
};
