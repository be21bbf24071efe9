/*
 * Runs one request and answer exchange with the radio over frmCom. RealSend frames a payload and,
 * when an answer is awaited, enters the waiting state with an answer timer. read() feeds received
 * bytes through the frame collector to DispatchAnswer, which checks each frame against the current
 * mode and then ends the wait, prolongs it (data frames of a read) or latches an error. task()
 * must be called repeatedly: once the timer runs out it resends the last payload while retries
 * remain, otherwise it latches kNoAnswer. Every error goes through nowError, which also keeps
 * lastError and returns the driver to idle.
 */
#include "radcloneadj/link/clsCmcCln3Drv.h"

#include "radcloneadj/link/Common.h"
#include "radcloneadj/link/frmCom.h"

using clonewire::Bytes;

namespace {

constexpr uint8_t kMakerName[] = {0x56, 0x65, 0x78, 0x61, 0x20, 0x49, 0x6E, 0x63, 0x2E};

// Bytes from position `from` (counted from 1) on, as hex text, hold decimal digits only.
bool DecimalHex(const Bytes& f, size_t from, size_t to) {
    // Frames that end before position `to` are rejected here, so the loop never reads past the
    // end.
    if (f.size() < to) return false;
    for (size_t i = from - 1; i < to; ++i)
        if ((f[i] >> 4) > 9 || (f[i] & 0x0F) > 9) return false;
    return true;
}

}  // namespace

clsCmcCln3Drv::clsCmcCln3Drv(frmCom& com) : com_(com) {}

void clsCmcCln3Drv::workMode(int mode) {
    workMode_ = mode;
    lastEeAdr_ = 0;
    // Only inquiry and read wait for an answer by default; waitAnswer() can change that after the
    // mode is set.
    waitAnswer_ = mode == kModeInquiry || mode == kModeRead;
}

bool clsCmcCln3Drv::SendEnable() const {
    // At least 257 bytes must be free in the port's output buffer before any frame is sent.
    return sendEnable_ && com_.comSendEnable() && com_.OutBufferFree() >= 257;
}

void clsCmcCln3Drv::GoIdle() {
    state_ = 0;
    sendBusy_ = false;
    running_ = false;
    retryCount_ = 0;
    sendEnable_ = true;
}

void clsCmcCln3Drv::ClearRxBuffer() {
    collector_.Reset();
}

void clsCmcCln3Drv::Reset() {
    GoIdle();
    ClearRxBuffer();
    nowError_ = 0;
}

void clsCmcCln3Drv::nowError(int code) {
    nowError_ = code;
    if (code != 0) lastError_ = code;
    GoIdle();
}

bool clsCmcCln3Drv::Send(const Bytes& payload) {
    const bool sent = RealSend(payload);
    // The retry budget comes from retryCount_ and RetrySend spends one per resend, so a retryCount
    // of 2 allows three transmissions in all.
    retries_ = retryCount_;
    return sent;
}

bool clsCmcCln3Drv::RetrySend() {
    if (retries_ < 1) return false;
    // GoIdle lifts the sendBusy_ and sendEnable_ guards so RealSend accepts the resend; it also
    // zeroes retryCount_, so retryCount() has to be set again before each Send.
    GoIdle();
    const bool sent = RealSend(lastPayload_);
    --retries_;
    return sent;
}

void clsCmcCln3Drv::SendFE(int n) {
    com_.Output(Bytes(static_cast<size_t>(n), clonewire::kPreamble));
}

bool clsCmcCln3Drv::RealSend(const Bytes& payload) {
    // A send already in flight, or one made while sending is disabled, is refused without setting
    // an error.
    if (sendBusy_ || !sendEnable_) return false;
    if (!SendEnable()) {
        // A port that is closed, gone or stuck has lost its radio: no answer, never a success.
        nowError(kNoAnswer);
        return false;
    }
    lastPayload_ = payload;
    Bytes frame = Common::HexToBytes("FEFE EE EF");
    frame.insert(frame.end(), payload.begin(), payload.end());
    frame.push_back(clonewire::kFrameEnd);
    // In E8 mode the sixth payload byte is kept so CheckE8 can compare the answer's byte f[7] with
    // it.
    if (workMode_ == kModeE8 && payload.size() >= 6) e8Command_ = payload[5];
    sendBusy_ = true;
    sendEnable_ = false;
    if (!com_.Output(frame)) {
        nowError(kNoAnswer);
        return false;
    }
    if (waitAnswer_) {
        state_ = 2;
        answerTick_.counter(kAnswerTimeoutMs);
        running_ = true;
    } else {
        GoIdle();
    }
    return true;
}

void clsCmcCln3Drv::read(const uint8_t* bytes, size_t count) {
    // The loop stops as soon as a frame ends the wait or an error returns the driver to idle; the
    // rest of this chunk is dropped.
    for (size_t i = 0; i < count && state_ == 2; ++i) {
        if (collector_.Feed(bytes[i]) != clonewire::FrameCollector::Event::Frame) continue;
        const Bytes& withPreamble = collector_.Frame();
        // Dropping the collector's first byte gives the layout the Check functions index: f[0] and
        // f[1] are the addresses, f[2] the command.
        const Bytes frame(withPreamble.begin() + 1, withPreamble.end());
        if (DispatchAnswer(frame)) GoIdle();
    }
    // Leaving the wait discards any partial frame, so the next exchange starts with an empty
    // collector.
    if (state_ != 2) ClearRxBuffer();
}

void clsCmcCln3Drv::task() {
    // counter() above zero means time is left.
    if (state_ != 2 || answerTick_.counter() > 0) return;
    // When no retry is left, kNoAnswer is latched unless an error is already set, for example by a
    // resend that could not be written.
    if (!RetrySend() && nowError_ == 0) nowError(kNoAnswer);
}

bool clsCmcCln3Drv::CheckInfo(const Bytes& f) const {
    // A frame too short to hold its length byte cannot match it.
    return f.size() >= 8 && DecimalHex(f, 4, 7) && f[7] == f.size() - 7 && f.size() < 60;
}

bool clsCmcCln3Drv::CheckData(const Bytes& f) const {
    // An odd size of at least 13 leaves an even count of hex characters after the three header
    // bytes.
    if (f.size() < 13 || f.size() % 2 == 0) return false;
    clonewire::DataBlock block;
    return clonewire::DecodeDataText(f.data() + 3, f.size() - 3, block, true);
}

bool clsCmcCln3Drv::CheckEnd(const Bytes& f) {
    // Name bytes that never arrived do not match; a missing count is a count that differs.
    for (size_t i = 0; i < sizeof kMakerName; ++i)
        if (3 + i >= f.size() || f[3 + i] != kMakerName[i]) return false;
    // The count is two hex characters at f[12] and f[13], compared with the data frames accepted
    // since the last info answer: "0A" passes after ten.
    const bool countOk = f.size() >= 14 && Common::HexBytesToInt(f.data() + 12, 2) == dataFrames_;
    // The flag makes DispatchAnswer report kDataCounter instead of kIllegal.
    if (!countOk) dataCounterError_ = true;
    return countOk;
}

bool clsCmcCln3Drv::CheckE8(const Bytes& f) const {
    return f.size() >= 8 && DecimalHex(f, 4, 7) && f[7] == e8Command_;
}

bool clsCmcCln3Drv::CheckFrame(const Bytes& f) {
    if (f.size() < 3 || f[0] != clonewire::kPcAddress || f[1] != clonewire::kRadioAddress) return false;
    switch (f[2]) {
        case clonewire::kInfoAnswer:
            if (!CheckInfo(f)) return false;
            dataFrames_ = 0;
            return true;
        case clonewire::kData:
            if (!CheckData(f)) return false;
            ++dataFrames_;
            return true;
        case clonewire::kDataEnd:
            return CheckEnd(f);
        case clonewire::kSet:
            return CheckE8(f);
        default:
            return false;
    }
}

bool clsCmcCln3Drv::DispatchAnswer(const Bytes& f) {
    // Other address bytes (the echo of our own frame among them) are not for us.
    if (f.size() < 3 || f[0] != clonewire::kPcAddress || f[1] != clonewire::kRadioAddress) return false;
    const uint8_t command = f[2];
    if (command == clonewire::kInfoAnswer && workMode_ == kModeInquiry) {
        if (!CheckFrame(f)) {
            nowError(kIllegal);
            return false;
        }
        ansInfo_ = f;
        return true;
    }
    if (command == clonewire::kData && workMode_ == kModeRead) {
        if (!CheckFrame(f)) {
            nowError(kIllegal);
            return false;
        }
        // Each good data frame restarts the answer timer, so a long read times out only on a gap
        // between frames; returning false keeps waiting for the end frame.
        answerTick_.counter(kAnswerTimeoutMs);
        StoreReadData(f);
        return false;
    }
    if (command == clonewire::kDataEnd && workMode_ == kModeRead) {
        // Cleared before the check, so only this frame's CheckEnd can set it.
        dataCounterError_ = false;
        if (!CheckFrame(f)) {
            nowError(dataCounterError_ ? kDataCounter : kIllegal);
            return false;
        }
        return true;
    }
    if (command == clonewire::kSet && workMode_ == kModeE8) {
        if (!CheckFrame(f)) {
            nowError(kIllegal);
            return false;
        }
        lastE8Answer_.assign(f.begin() + 3, f.end());
        return true;
    }
    // A frame for another mode or command is ignored without an error, and the answer timer keeps
    // running.
    return false;
}

void clsCmcCln3Drv::StoreReadData(const Bytes& f) {
    clonewire::DataBlock block;
    clonewire::DecodeDataText(f.data() + 3, f.size() - 3, block, true);
    // A missing eeprom and a failed write both count as data overflow and end the read.
    if (eep_ == nullptr || eep_->WriteBlock(block.address, block.data) != 0) {
        nowError(kDataOverflow);
        return;
    }
    // The last address written, inclusive: a 16-byte block at 0x100 gives 0x10F.
    lastEeAdr_ = block.address + static_cast<int32_t>(block.data.size()) - 1;
}
