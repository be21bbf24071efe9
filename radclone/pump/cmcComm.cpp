#include "radclone/pump/cmcComm.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/SerialPortName.h"

namespace {

std::vector<std::string> SplitFields(const std::string& text) {
    std::vector<std::string> fields;
    size_t from = 0;
    for (;;) {
        const size_t comma = text.find(',', from);
        fields.push_back(text.substr(from, comma - from));
        if (comma == std::string::npos) return fields;
        from = comma + 1;
    }
}

// A leading decimal number as the C library reads it ("38400x" is 38400, "abc" is 0), clamped to
// the int range.
int DecimalOf(const std::string& field) {
    const long v = std::strtol(field.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

cmcComm::cmcComm(platform::TimerService& timers) : writer_(cmcTask::Create(timers)) {
    writer_->SetCallback([this](cmcTask&) { WriterStep(); });
}

cmcComm::~cmcComm() {
    Close();
    writer_->Clear();
}

bool cmcComm::ParseSettings(const std::string& text, platform::SerialLine& line) {
    line = {};
    if (text.empty()) return false;
    const std::vector<std::string> f = SplitFields(text);
    line.baud = DecimalOf(f[0]);
    if (f.size() > 1 && !f[1].empty()) {
        const char p = f[1][0];
        line.parityCheck = p == 'M' || p == 'm' || p == 'O' || p == 'o';
    }
    if (f.size() > 2) line.dataBits = std::clamp(DecimalOf(f[2]), 4, 8);
    if (f.size() > 3) {
        line.stopBits = f[3] == "1.5" ? platform::StopBits::OneAndHalf
                        : f[3] == "2" ? platform::StopBits::Two
                                      : platform::StopBits::One;
    }
    return true;
}

bool cmcComm::Fail(const platform::SerialError& e) {
    lastError_ = e;
    device_.Close();
    return false;
}

bool cmcComm::Open(int portNumber, const std::string& settings) {
    if (IsOpen()) {
        lastError_ = {platform::SerialErrorKind::AlreadyOpen, 0};
        return false;
    }
    portNumber_ = portNumber;
    deviceName_ = platform::SerialPortName(portNumber);
    platform::SerialLine line;
    if (!ParseSettings(settings, line)) return Fail({platform::SerialErrorKind::UnsupportedSetting, EINVAL});
    if (auto e = device_.Open(deviceName_)) return Fail(e);
    if (auto e = device_.Purge()) return Fail(e);
    if (auto e = device_.Configure(line)) return Fail(e);
    baud_ = line.baud;
    lastError_ = {};
    return true;
}

void cmcComm::Close() {
    writer_->SetInterval(-1);
    device_.Close();
    outQueue_.Clear();
    wire_ = {};
    writeError_ = false;
}

void cmcComm::Send(const uint8_t* bytes, int32_t count) {
    if (!IsOpen()) return;
    writer_->SetInterval(-1);
    outQueue_.Append(bytes, count);
    const uint64_t wireMs =
        (static_cast<uint64_t>(count) * 10 * 1000 + static_cast<uint64_t>(baud_) - 1) / static_cast<uint64_t>(baud_);
    wire_.Start(static_cast<uint32_t>(wire_.Remaining() + wireMs));
    writer_->SetInterval(0);
    WriterStep();
}

// Reads straight away rather than asking the kernel first: its count of waiting bytes can lag
// behind what a read already delivers (on a pseudo-terminal it does).
int32_t cmcComm::Read(uint8_t* buffer, int32_t maximum) {
    if (maximum <= 0) return 0;
    return device_.Read(buffer, maximum);
}

int32_t cmcComm::PendingOut() const {
    return std::max(device_.OutputQueue(), 0) + outQueue_.Length();
}

// A short write is not a failure on Linux: the kernel takes what its queue has room for and the
// rest waits here for a later step. Only a failing call means the line is gone.
void cmcComm::WriterStep() {
    if (!IsOpen()) {
        writer_->SetInterval(-1);
        return;
    }
    const int driverQueue = device_.OutputQueue();
    if (driverQueue < 0) {
        lastError_ = {platform::SerialErrorKind::Io, errno};
        writeError_ = true;
        writer_->SetInterval(-1);
        return;
    }
    if (driverQueue > 0) {
        writer_->SetInterval(kWriterPeriodMs);
        return;
    }
    const int32_t chunk = std::min(kOutputQueueSize, outQueue_.Length());
    const int written = device_.Write(outQueue_.Data(), chunk);
    if (written < 0) {
        lastError_ = device_.LastError();
        writeError_ = true;
        writer_->SetInterval(-1);
        return;
    }
    outQueue_.DropFirst(written);
    writer_->SetInterval(outQueue_.Length() > 0 ? kWriterPeriodMs : -1);
}
