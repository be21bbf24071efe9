#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "platform/TimerService.h"
#include "radcloneadj/link/clsCmcCln3Sequence.h"
#include "radcloneadj/link/clsCmcRadio.h"
#include "radcloneadj/link/frmCom.h"

// radcloneadj --check: connects on a port, reads the whole image, puts the radio into adjustment
// and takes one reading, reporting each step on `out` and a link failure's box text on `err`.
class AdjCheck final : public frmComHost {
public:
    enum Result { kRunning = -1, kOk = 0, kFailed = 1 };

    AdjCheck(platform::TimerService& timers, int port, std::FILE* out, std::FILE* err);
    ~AdjCheck() override;

    void Start();
    Result result() const { return result_; }
    // Called once when the check has ended.
    void OnDone(std::function<void(Result)> done) { done_ = std::move(done); }

    void task() override;
    void MsgBoxCloneErr() override;
    void saveData(clsCmcProfileIO&) override {}
    void loadData(clsCmcProfileIO&) override {}

private:
    void Next();
    void Finish(Result r);

    frmCom com_;
    clsCmcRadio radio_;
    clsCmcCln3Sequence seq_{com_, radio_};
    std::FILE* out_;
    std::FILE* err_;
    int stage_ = 0;
    Result result_ = kRunning;
    std::function<void(Result)> done_;
};
