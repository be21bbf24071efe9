/*
 * Wraps an indCloneMan so that every read or write begins with a clone information. Connect runs
 * the information, and on success it calls a follow-up that starts the read or write. The
 * information hook stores the radio's identity for the model code set by SetLine, and the read
 * hook hands the image to the caller's check. The ranges and the image to send are copied into
 * members because they are used only after the information has finished.
 */
#include "radclone/clone/CloneSession.h"

#include <utility>

#include "protocol/CloneProtocol.h"

CloneSession::CloneSession(platform::TimerService& timers, cmcGTex& overlay, platform::Dialogs& dialogs)
    : man_(timers, overlay, dialogs) {
    man_.SetInfoHook(
        [this](dst_CDrv_Result& r) { r.code = clonecheck::CheckRadioInfo(r, line_.modelCode, identity_); });
    man_.SetReadHook([this](dst_CDrv_Result& r) {
        if (imageCheck_) r.code = imageCheck_(r.image);
    });
}

void CloneSession::SetLine(const Line& line) {
    line_ = line;
    man_.SetPortNumber(line.port);
    man_.SetHighSpeed(line.high);
    man_.SetModelWords(line.modelCode, 0);
}

bool CloneSession::Connect(Completion done, std::function<bool()> next) {
    if (IsBusy()) return false;
    // A non-null follow-up tells the manager that this information opens a transfer, so it shows
    // progress for it.
    const bool transfer = next != nullptr;
    return man_.Info(
        [this, done = std::move(done), next = std::move(next)](dst_CDrv_Result& r) {
            // If the information succeeded but the follow-up could not start the transfer, the
            // result becomes kPortOpen, so the caller still gets exactly one completion.
            if (r.code == clonewire::kOk && next && !next()) r.code = clonewire::kPortOpen;
            if (r.code != clonewire::kOk || !next) done(r);
        },
        transfer);
}

bool CloneSession::Info(Completion done) {
    return Connect(std::move(done), nullptr);
}

bool CloneSession::Read(const AddressRanges& ranges, Completion done) {
    if (IsBusy()) return false;
    ranges_ = ranges;
    return Connect(done, [this, done] {
        man_.SetImageSize(line_.imageSize);
        return man_.Read(ranges_, done);
    });
}

bool CloneSession::Write(const cmcEeprom& image, const AddressRanges& ranges, WritePrep prepare, Completion done) {
    if (IsBusy()) return false;
    ranges_ = ranges;
    toSend_.SetSize(image.GetSize());
    toSend_.Assign(image);
    return Connect(done, [this, done, prepare = std::move(prepare)] {
        // prepare edits toSend_, never the caller's image. Returning true keeps Connect from
        // turning the withheld write into kPortOpen.
        if (prepare && !prepare(toSend_)) {
            dst_CDrv_Result withheld;
            withheld.kind = dst_CDrv_Result::kWrite;
            withheld.code = kWithheld;
            done(withheld);
            return true;
        }
        man_.SetImageSize(line_.imageSize);
        return man_.Write(toSend_, ranges_, done);
    });
}
