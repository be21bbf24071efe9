#include "radcloneadj/link/frmCom.h"

#include "platform/SerialPortName.h"
#include "radcloneadj/link/Common.h"

frmCom::frmCom(platform::TimerService& timers) : drv_(*this) {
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

void frmCom::ResetAt(int baud) {
    Close();
    portNum_ = 1;
    baud_ = baud;
    errCannotOpen_ = false;
    errOverflow_ = false;
    openFailure_.clear();
}

void frmCom::Reset() {
    ResetAt(clonewire::kBaudNormal);
}

void frmCom::HighSpeedBRatioSet() {
    ResetAt(clonewire::kBaudHigh);
}

void frmCom::Close() {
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
            openFailure_ = platform::SerialErrorText(e, path);
            Close();
            errCannotOpen_ = true;
        }
    } else if (!open) {
        Close();
    }
    drv_.Reset();
}

bool frmCom::totalError() const {
    return errCannotOpen_ || errOverflow_ || drv_.nowError() != 0;
}

int frmCom::OutBufferFree() const {
    const int queued = device_.IsOpen() ? device_.OutputQueue() : -1;
    return queued < 0 ? 0 : kOutBufferSize - queued;
}

bool frmCom::Output(const clonewire::Bytes& bytes) {
    size_t done = 0;
    // A pty or UART queue takes kilobytes; a frame that does not fit at once means the line is
    // stuck, which the answer time-out then reports.
    for (int attempt = 0; attempt < 100 && done < bytes.size(); ++attempt) {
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

void frmCom::timSolid_Timer() {
    uint8_t buffer[4096];
    int n;
    while (device_.IsOpen() && (n = device_.Read(buffer, sizeof buffer)) > 0) drv_.read(buffer, static_cast<size_t>(n));
    drv_.task();
    if (host_) host_->task();
    if (totalError()) MsgBoxCloneErr();
    if (device_.IsOpen() && totalError()) Close();
}
