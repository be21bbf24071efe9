#include "radclone/clone/cmcCloneDrv.h"

#include <utility>

using namespace clonewire;

namespace {

bool RangesInside(const AddressRanges& ranges, const cmcEeprom& image) {
    for (const AddressRange& r : ranges) {
        if (r.IsEnd()) break;
        if (!image.IsValidAddress(r.first) || !image.IsValidAddress(r.last)) return false;
    }
    return true;
}

}  // namespace

cmcCloneDrv::cmcCloneDrv(platform::TimerService& timers) : comm_(timers), task_(cmcTask::Create(timers)) {
    task_->SetCallback([this](cmcTask&) { Tick(); });
}

cmcCloneDrv::~cmcCloneDrv() {
    task_->Clear();
    comm_.Close();
}

bool cmcCloneDrv::Begin(uint8_t kind, Callback callback) {
    if (IsBusy()) return false;
    frameCount_ = 0;
    lineBytes_ = 0;
    dataBytes_ = 0;
    settling_ = false;
    receiveQueue_.Clear();
    frameQueue_.Clear();
    collector_.Reset();
    pendingPreCommand_ = preCommand_;
    callback_ = std::move(callback);
    result_ = std::make_unique<dst_CDrv_Result>();
    result_->kind = kind;
    result_->code = kPortOpen;
    result_->modelWord = modelWord_;
    result_->subWord = subWord_;
    result_->image.SetSize(imageSize_);
    result_->received.assign(static_cast<size_t>((imageSize_ + 7) / 8), 0);
    portError_ = {};
    step_ = kStart;
    progress_ = true;
    timeout_.Start(TimeoutFor(step_));
    // The first step opens the port at once; the 10 ms rhythm starts from there.
    task_->SetInterval(0);
    return true;
}

bool cmcCloneDrv::StartInfo(Callback callback) {
    return Begin(dst_CDrv_Result::kInfo, std::move(callback));
}

bool cmcCloneDrv::StartRead(const AddressRanges& ranges, Callback callback) {
    if (IsBusy()) return false;
    ranges_ = ranges;
    expectedMap_ = RangeMap(ranges_, imageSize_);
    return Begin(dst_CDrv_Result::kRead, std::move(callback));
}

bool cmcCloneDrv::StartWrite(const cmcEeprom& image, const AddressRanges& ranges, Callback callback) {
    if (IsBusy()) return false;
    ranges_ = ranges;
    if (!Begin(dst_CDrv_Result::kWrite, std::move(callback))) return false;
    result_->image.Assign(image);
    walker_ = std::make_unique<BlockWalker>(ranges_, blockSize_);
    // Blocks are sent straight out of the image: a list reaching past it ends the write before
    // the radio is touched.
    if (!RangesInside(ranges_, result_->image)) EndWith(kOutsideAddress);
    return true;
}

// A radio cannot answer before it has what was sent: every wait is at least the line's time for
// the bytes still on their way, whatever the kernel says of its queue (a clone write leaves some
// 20 KB in a pseudo-terminal or an adapter at once).
uint32_t cmcCloneDrv::TimeoutFor(int step) {
    uint32_t answer = timeoutGeneral_;
    if (step == kWaitVerdict) answer = timeoutVerdict_;
    if (step == kPreCommand && !pendingPreCommand_.empty()) answer = timeoutPreCommand_;
    return comm_.WireTimeLeft() + answer;
}

void cmcCloneDrv::Progress() {
    progress_ = true;
}

void cmcCloneDrv::EndWith(uint8_t code) {
    result_->code = code;
    GoTo(kDrain);
}

// Steps that need not wait for the line run on in the same tick, so a transfer loses no tick
// per step; a step that waits ends the tick.
void cmcCloneDrv::Tick() {
    // Shorter intervals serve one wait (start, settle, switch on the line); the step that
    // still needs one sets it again.
    if (task_->Interval() < kTickMs) task_->SetInterval(kTickMs);
    for (int round = 0; round < kMaxStepsPerTick && step_ != kIdle; ++round) {
        const int before = step_;
        RunStep();
        if (comm_.WriteError()) {
            result_->code = kPortWrite;
            GoTo(kFinish);
        }
        if (step_ == kFinish) {
            Finish();
            return;
        }
        if (step_ == before) break;
        progress_ = true;
    }
    if (progress_) {
        progress_ = false;
        timeout_.Start(TimeoutFor(step_));
    } else if (!settling_ && timeout_.Remaining() == 0) {
        // Draining that never ends must not hold the transfer either.
        if (step_ == kDrain) {
            if (result_->code == kOk) result_->code = kTimeout;
            Finish();
            return;
        }
        EndWith(kTimeout);
        timeout_.Start(TimeoutFor(step_));
    }
}

void cmcCloneDrv::RunStep() {
    switch (step_) {
        case kStart:
            GoTo(kPreCommand);
            break;
        case kPreCommand:
            StepPreCommand();
            break;
        case kReopen:
            StepReopen();
            break;
        case kSendInfoRequest:
            StepSendCommand(kInfoRequest, kWaitInfo);
            break;
        case kSendReadStart:
            StepSendCommand(kReadStart, kReceiveData);
            break;
        case kSendWriteStart:
            StepSendCommand(kWriteStart, kSendData);
            break;
        case kWaitInfo:
        case kWaitVerdict:
            StepWaitAnswer();
            break;
        case kReceiveData:
            StepReceiveData();
            break;
        case kSendData:
            StepSendData();
            break;
        case kSendEnd:
            StepSendEnd();
            break;
        case kDrain:
            StepDrain();
            break;
        default:
            GoTo(kFinish);
            break;
    }
}

bool cmcCloneDrv::Reopen(const std::string& settings) {
    comm_.Close();
    if (!comm_.Open(portNumber_, settings)) {
        portError_ = comm_.LastError();
        return false;
    }
    settle_.Start(kSettleMs);
    settling_ = true;
    return true;
}

// After a reopen the line settles for 100 ms, then whatever arrived meanwhile is thrown away.
bool cmcCloneDrv::Settling() {
    if (!settling_) return false;
    uint32_t left = settle_.Remaining();
    if (left > 0) {
        task_->SetInterval(static_cast<int>(left < kTickMs ? left : kTickMs));
        return true;
    }
    settling_ = false;
    task_->SetInterval(kTickMs);
    uint8_t buffer[kReadBuffer];
    int32_t discarded = 0;
    while (discarded < kDiscardLimit) {
        int32_t n = comm_.Read(buffer, kReadBuffer);
        if (n <= 0) break;
        discarded += n;
    }
    Progress();
    return false;
}

void cmcCloneDrv::StepPreCommand() {
    if (Settling()) return;
    PreCommandPart part;
    while (TakePreCommandPart(pendingPreCommand_, part)) {
        if (part.isSettings) {
            if (!Reopen(part.settings)) {
                EndWith(kPortOpen);
                return;
            }
            return;  // the rest follows once the line has settled
        }
        Send(part.bytes);
    }
    if (comm_.PendingOut() != 0) return;
    // Closing the port may throw away what the hardware has not shifted out yet: the switch must
    // have had its time on the line before the port is reopened.
    if (uint32_t left = comm_.WireTimeLeft(); left > 0) {
        task_->SetInterval(static_cast<int>(left < kTickMs ? left : kTickMs));
        return;
    }
    task_->SetInterval(kTickMs);
    GoTo(kReopen);
}

void cmcCloneDrv::StepReopen() {
    if (!settling_) {
        if (!Reopen(portSettings_)) {
            EndWith(kPortOpen);
            return;
        }
    }
    if (Settling()) return;
    switch (result_->kind) {
        case dst_CDrv_Result::kInfo:
            GoTo(kSendInfoRequest);
            break;
        case dst_CDrv_Result::kRead:
            GoTo(kSendReadStart);
            break;
        default:
            GoTo(kSendWriteStart);
            break;
    }
}

void cmcCloneDrv::StepSendCommand(uint8_t command, int next) {
    Send(CommandFrame(command, modelWord_, subWord_, commandPreamble_));
    collector_.Reset();
    collector_.SetOverflowAt(next == kReceiveData ? kDataOverflow : kAnswerOverflow);
    GoTo(next);
}

void cmcCloneDrv::Send(const Bytes& bytes) {
    comm_.Send(bytes.data(), static_cast<int32_t>(bytes.size()));
    lineBytes_ += static_cast<int64_t>(bytes.size());
    Progress();
}

void cmcCloneDrv::Send(const cmcBuff& bytes) {
    comm_.Send(bytes.Data(), bytes.Length());
    lineBytes_ += bytes.Length();
    Progress();
}

void cmcCloneDrv::ReadInput() {
    uint8_t buffer[kReadBuffer];
    for (int i = 0; i < kReadsPerTick; ++i) {
        int32_t n = comm_.Read(buffer, kReadBuffer);
        if (n <= 0) break;
        receiveQueue_.Append(buffer, n);
        lineBytes_ += n;
        if (n < kReadBuffer) break;
    }
}

// E1 and E6: one answer is expected; of several frames in one read the last one counts.
void cmcCloneDrv::StepWaitAnswer() {
    ReadInput();
    Bytes last;
    bool answered = false;
    bool overflow = false;
    int taken;
    while ((taken = receiveQueue_.TakeFirst()) >= 0) {
        auto event = collector_.Feed(static_cast<uint8_t>(taken));
        if (event == FrameCollector::Event::Frame) {
            last = collector_.Frame();
            answered = true;
        } else if (event == FrameCollector::Event::Overflow) {
            overflow = true;
        }
    }
    if (answered) {
        OnAnswer(last);
    } else if (overflow) {
        EndWith(step_ == kWaitInfo ? kBadFrame : kWriteRefused);
    }
}

void cmcCloneDrv::OnAnswer(const Bytes& frame) {
    if (step_ == kWaitVerdict) {
        const Result verdict = CheckWriteVerdict(frame);
        // A refusal the radio states plainly leaves its memory as it was; a garbled verdict does not say.
        result_->verdictRefused = verdict == kWriteRefused && frame.size() == 5 && IsFrame(frame, kWriteVerdict);
        EndWith(verdict);
        return;
    }
    InfoAnswer answer;
    if (!ParseInfoAnswer(frame, answer)) {
        EndWith(kBadFrame);
        return;
    }
    result_->modelWord = answer.model;
    result_->subWord = answer.sub;
    result_->info = std::move(answer.block);
    EndWith(kOk);
}

void cmcCloneDrv::StepReceiveData() {
    ReadInput();
    int taken;
    while (step_ == kReceiveData && (taken = receiveQueue_.TakeFirst()) >= 0) {
        auto event = collector_.Feed(static_cast<uint8_t>(taken));
        if (event == FrameCollector::Event::Overflow) {
            EndWith(kBadFrame);
        } else if (event == FrameCollector::Event::Frame) {
            const Bytes& frame = collector_.Frame();
            if (frame.size() < kDataFrameMin || frame.size() > kDataFrameMax || frame[1] != kPcAddress ||
                frame[2] != kRadioAddress) {
                EndWith(kBadFrame);
            } else if (frame[3] == kData) {
                OnDataFrame(frame);
            } else if (frame[3] == kDataEnd) {
                OnEndFrame(frame);
            } else {
                EndWith(kBadFrame);
            }
        }
    }
    if (step_ != kReceiveData) receiveQueue_.Clear();
}

void cmcCloneDrv::OnDataFrame(const Bytes& frame) {
    DataBlock block;
    if (!DecodeDataFrame(frame, block)) {
        EndWith(kBadFrame);
        return;
    }
    const int32_t n = static_cast<int32_t>(block.data.size());
    if (!result_->image.IsValidAddress(block.address) ||
        (n > 0 && !result_->image.IsValidAddress(block.address + n - 1))) {
        EndWith(kOutsideAddress);
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        result_->image.SetByte(block.address + i, block.data[static_cast<size_t>(i)]);
        MarkAddress(result_->received, block.address + i);
    }
    ++frameCount_;
    dataBytes_ += n;
    Progress();
}

void cmcCloneDrv::OnEndFrame(const Bytes& frame) {
    Result code = CheckEndText(frame.data() + 4, frame.size() - 4, frameCount_, countInEndFrame_);
    if (code == kOk) code = CompareMaps(result_->received, expectedMap_);
    EndWith(code);
}

// Frames are queued and handed to the port only while the port's own backlog is small next to
// them, so the output never runs far ahead of the line.
void cmcCloneDrv::StepSendData() {
    for (int i = 0; i < kFramesPerTick; ++i) {
        int32_t address;
        int count;
        if (walker_->Next(address, count)) {
            const Bytes frame = DataFrame(address, result_->image.Buffer() + address, count, dataPreamble_);
            frameQueue_.Append(frame.data(), static_cast<int32_t>(frame.size()));
            ++frameCount_;
            dataBytes_ += count;
        } else if (frameQueue_.Length() == 0) {
            break;
        }
        if (4 * frameQueue_.Length() < comm_.PendingOut()) break;
        Send(frameQueue_);
        frameQueue_.Clear();
    }
    if (walker_->Done() && frameQueue_.Length() == 0 && comm_.PendingOut() == 0) GoTo(kSendEnd);
}

void cmcCloneDrv::StepSendEnd() {
    Send(EndFrame(frameCount_, countInEndFrame_));
    collector_.Reset();
    collector_.SetOverflowAt(kAnswerOverflow);
    GoTo(kWaitVerdict);
}

void cmcCloneDrv::StepDrain() {
    if (comm_.PendingOut() == 0) GoTo(kFinish);
}

void cmcCloneDrv::Cancel() {
    if (!IsBusy() || !result_) return;
    result_->code = kCancelled;
    Finish();
}

void cmcCloneDrv::Finish() {
    comm_.Close();
    step_ = kIdle;
    settling_ = false;
    task_->SetInterval(-1);
    std::unique_ptr<dst_CDrv_Result> result = std::move(result_);
    Callback callback = std::move(callback_);
    callback_ = nullptr;
    receiveQueue_.Clear();
    frameQueue_.Clear();
    walker_.reset();
    // The callback may start the next transfer at once.
    if (callback) callback(*result);
}
