/*
 * Wraps one serial device for the clone link. Incoming bytes collect in inBuffer_ through a read
 * notifier. The heartbeat, run on each 50 ms tick or on a receive, hands them to the driver, then
 * runs the driver's time-outs and the host's task. Open and overflow failures latch flags that
 * totalError reads until ResetAt clears them, and the heartbeat shows the host's error box while
 * any error is latched.
 */
#include "radcloneadj/link/frmCom.h"

#include <algorithm>

#include "platform/SerialPortName.h"
#include "radcloneadj/link/CloneErrorBox.h"
#include "radcloneadj/link/Common.h"

frmCom::frmCom(platform::TimerService& timers, int inBufferSize)
    : timers_(timers), inBufferSize_(inBufferSize), drv_(*this) {
    timer_ = timers.CreateTimer([this] { timSolid_Timer(); });
    prof_.SetCurrentPath();
    prof_.Name("RADCLONEADJ.rs");
    prof_.Section(Common::kAppTitle);
}

frmCom::~frmCom() {
    Form_Unload();
}

void frmCom::comPortNum(int n) {
    if (n >= 1 && n <= 10) portNum_ = n;
}

void frmCom::ResetAt(int baud, int rThreshold) {
    Close();
    // Every reset returns to port 1; the caller must set its port again before opening.
    portNum_ = 1;
    baud_ = baud;
    rThreshold_ = rThreshold;
    errCannotOpen_ = false;
    errOverflow_ = false;
    openFailure_.clear();
}

void frmCom::Reset() {
    ResetAt(clonewire::kBaudNormal, 1);
}

void frmCom::HighSpeedBRatioSet() {
    // With a threshold of 1024, readiness runs the heartbeat at once only when that many bytes
    // wait; fewer go to the driver on the next 50 ms tick.
    ResetAt(clonewire::kBaudHigh, 1024);
}

void frmCom::Close() {
    notifier_.reset();
    inBuffer_.clear();
    if (!device_.IsOpen()) return;
    device_.Close();
}

void frmCom::comOpen(bool open) {
    if (open && !device_.IsOpen()) {
        const std::string path = platform::SerialPortName(portNum_);
        platform::SerialLine line;
        line.baud = baud_;
        platform::SerialError e = device_.Open(path);
        if (!e) e = device_.Configure(line);
        if (e) {
            // A failed open or configure keeps a readable reason, closes the device and latches
            // errCannotOpen_ until the next reset.
            openFailure_ = PortProblemText(platform::DiagnosePort(path, e));
            Close();
            errCannotOpen_ = true;
        } else {
            notifier_ = timers_.CreateReadNotifier(device_.Descriptor(), [this] { OnReadable(); });
        }
    } else if (!open) {
        Close();
    }
    // The driver is reset on every call, whether the port opened, was already open, failed or
    // closed.
    drv_.Reset();
}

bool frmCom::totalError() const {
    return errCannotOpen_ || errOverflow_ || drv_.nowError() != 0;
}

int frmCom::OutBufferFree() const {
    const int queued = device_.IsOpen() ? device_.OutputQueue() : -1;
    // A queue the device cannot report (-1) or a closed port counts as no room; 200 queued bytes
    // leave 824.
    return queued < 0 ? 0 : kOutBufferSize - queued;
}

bool frmCom::Output(const clonewire::Bytes& bytes) {
    size_t done = 0;
    // A pty or UART queue takes kilobytes; a frame that does not fit at once means the line is
    // stuck, which the answer time-out then reports.
    for (int attempt = 0; attempt < 100 && done < bytes.size(); ++attempt) {
        // A partial write continues where it stopped; after 100 attempts any unwritten rest makes
        // the result false.
        const int n = device_.Write(bytes.data() + done, static_cast<int>(bytes.size() - done));
        if (n < 0) return false;
        done += static_cast<size_t>(n);
    }
    return done == bytes.size();
}

void frmCom::EnableTimer(bool on) {
    if (on) {
        timer_->Start(kTickMs);
    } else {
        timer_->Stop();
    }
}

void frmCom::saveData(clsCmcProfileIO& profile) {
    if (host_) host_->saveData(profile);
}

void frmCom::loadData(clsCmcProfileIO& profile) {
    if (host_) host_->loadData(profile);
}

void frmCom::AllOver() {
    Close();
    saveData(prof_);
}

void frmCom::Form_Unload() {
    Close();
    if (timer_) timer_->Stop();
}

bool frmCom::TakeInput() {
    uint8_t chunk[4096];
    while (device_.IsOpen() && static_cast<int>(inBuffer_.size()) < inBufferSize_) {
        const int room = inBufferSize_ - static_cast<int>(inBuffer_.size());
        const int n = device_.Read(chunk, std::min(room, static_cast<int>(sizeof chunk)));
        if (n <= 0) break;
        inBuffer_.insert(inBuffer_.end(), chunk, chunk + n);
    }
    if (!device_.IsOpen()) return true;
    const platform::SerialLineErrors lost = device_.TakeLineErrors();
    // A full buffer with more on the line: the rest would be lost, as the system's own
    // overrun count says it was.
    if (lost.bufferOverrun || (static_cast<int>(inBuffer_.size()) >= inBufferSize_ && device_.BytesWaiting() > 0)) {
        MsCom_OnComm(comEventRxOver);
        return false;
    }
    if (lost.overrun) MsCom_OnComm(comEventOverrun);
    if (lost.frame) MsCom_OnComm(comEventFrame);
    if (lost.parity) MsCom_OnComm(comEventRxParity);
    if (lost.breaks) MsCom_OnComm(comEventBreak);
    return true;
}

void frmCom::OnReadable() {
    const size_t before = inBuffer_.size();
    if (!TakeInput()) return;
    if (InBufferCount() >= rThreshold_) {
        MsCom_OnComm(comEvReceive);
    } else if (inBuffer_.size() == before && device_.HungUp()) {
        // The other end is gone and stays readable; the next send finds out and says so.
        notifier_.reset();
    }
}

void frmCom::MsCom_OnComm(int commEvent) {
    switch (commEvent) {
        case comEvReceive:
            if (InBufferCount() > 0) timSolid_Timer();
            break;
        case comEventRxOver:
            // The latch stays until ResetAt; Close also drops inBuffer_.
            errOverflow_ = true;
            Close();
            break;
        case comEventBreak:
        case comEventCTSTO:
        case comEventDSRTO:
        case comEventFrame:
        case comEventOverrun:
        case comEventCDTO:
        case comEventRxParity:
        case comEventTxFull:
        case comEventDCB:
            drv_.ClearRxBuffer();
            break;
        default:
            break;
    }
}

void frmCom::timSolid_Timer() {
    // The error box is modal and the event loop runs on under it: the heartbeat does not start
    // again inside itself; input waits in the buffer for the next one.
    if (inHeartbeat_) return;
    inHeartbeat_ = true;
    TakeInput();
    // The swap hands the whole buffer to the driver and leaves inBuffer_ empty for new input.
    if (!inBuffer_.empty()) {
        clonewire::Bytes input;
        input.swap(inBuffer_);
        drv_.read(input.data(), input.size());
    }
    // Received bytes reach the driver before its time-outs are checked, and both come before the
    // host's task steps on the result.
    drv_.task();
    if (host_) host_->task();
    // The box is shown on every tick while an error stays latched; the host may reset the link,
    // clearing the latches, before the port would be closed here.
    if (totalError()) MsgBoxCloneErr();
    if (device_.IsOpen() && totalError()) Close();
    inHeartbeat_ = false;
}
