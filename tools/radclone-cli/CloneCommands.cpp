/*
 * Runs the info, read and write clone commands against a radio on a serial port. Options are
 * parsed first, and work that can fail without the radio happens before any transfer: the output
 * file is checked for read, and for write the clone file is opened, prepared from its model type's
 * blank programming, checked and confirmed. A CloneSession then runs inside a Qt event loop, and
 * each command's completion callback calls QCoreApplication::exit with the result that exec
 * returns. An InterruptWatch turns SIGINT, SIGTERM and SIGHUP into a cancel through a pipe the
 * loop watches.
 */
#include "tools/radclone-cli/CloneCommands.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "platform/AtomicFile.h"
#include "platform/Dialogs.h"
#include "platform/StrictNumber.h"
#include "platform/qt/QtTimerService.h"
#include "protocol/CloneProtocol.h"
#include "radclone/clone/CloneChecks.h"
#include "radclone/clone/CloneSession.h"
#include "radclone/clone/indCloneMan.h"
#include "radclone/core/ModelConstants.h"
#include "radclone/core/ModelRules.h"
#include "radclone/core/cmcClnFile.h"
#include "radclone/core/cmcEeprom.h"
#include "radclone/core/cmcGTex.h"
#include "radclone/model/BankTable.h"
#include "radclone/model/DataCheck.h"
#include "radclone/model/ImageRules.h"
#include "radclone/model/indActiveCell.h"
#include "radclone/sheet/cmcFCache.h"
#include "tools/radclone-cli/CliHost.h"

namespace {

// The result for a file problem, a refused check or a refused write.
constexpr int kFileError = 1;

struct Options {
    int port = 0;
    std::string device;
    bool high = false;
    bool maker = false;
    bool yes = false;
    bool raw = false;
    std::string output;
    std::vector<std::string> files;
};

// The line of GI_Cli_CloneErr_Check that says to try again, for a transfer at normal speed.
constexpr int kCliRetryLine = 8;

// Ctrl+C, a kill or a closed terminal end a transfer as the window's Cancel does: the driver
// closes the port (and gives up its exclusive use, which would otherwise keep every other user
// out of a pseudo-terminal), and a write says the radio may hold partial data. The handler only
// writes the signal's number into a pipe; the event loop does the rest.
class InterruptWatch final {
public:
    explicit InterruptWatch(std::function<void(int)> onSignal) : onSignal_(std::move(onSignal)) {
        // When the pipe cannot be made, nothing is installed: the signals keep their previous
        // handling and the destructor does nothing.
        if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
        notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
        // Reads until the non-blocking pipe is empty, so several signals delivered before the loop
        // wakes are all taken in one go.
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] {
            unsigned char sig = 0;
            while (::read(pipe_[0], &sig, 1) == 1) Caught(sig);
        });
        writeEnd_ = pipe_[1];
        struct sigaction action {};
        // The handler must convert to a plain function pointer, so it cannot capture this. The
        // write end therefore lives in the static writeEnd_, which means only the latest watch
        // receives signals. write is async-signal-safe, and errno is restored so the interrupted
        // code does not see it changed.
        action.sa_handler = [](int sig) {
            const int saved = errno;
            const auto byte = static_cast<unsigned char>(sig);
            (void)!::write(writeEnd_, &byte, 1);
            errno = saved;
        };
        sigemptyset(&action.sa_mask);
        // The previous actions are kept per signal so the destructor can put them back.
        for (size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &action, &previous_[i]);
    }
    ~InterruptWatch() {
        if (!notifier_) return;
        // Handlers are restored before the pipe closes, so no signal writes to a closed or reused
        // descriptor.
        for (size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &previous_[i], nullptr);
        notifier_.reset();
        writeEnd_ = -1;
        ::close(pipe_[0]);
        ::close(pipe_[1]);
    }
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    // The signal that ended the transfer, 0 for none.
    int Signal() const { return signal_; }

private:
    // Only the first signal counts: onSignal runs once, and Signal reports that first one.
    void Caught(int sig) {
        if (signal_ != 0) return;
        signal_ = sig;
        onSignal_(sig);
    }

    static constexpr std::array<int, 3> kSignals{SIGINT, SIGTERM, SIGHUP};
    static inline int writeEnd_ = -1;
    int pipe_[2] = {-1, -1};
    std::array<struct sigaction, 3> previous_{};
    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void(int)> onSignal_;
    int signal_ = 0;
};

// Returns false with error set to the usage status, whose message is already printed.
bool ParseOptions(const std::string& command, const std::vector<std::string>& args, Options& o, int& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool missingValue = false;
        // Takes the next argument as the option's value, and records a missing value so the final
        // branch can say 'expects a value' instead of 'unknown option'. Since value is tried only
        // after the name and command match, '-o' given to info ends as 'unknown option'.
        auto value = [&](std::string& out) {
            missingValue = i + 1 >= args.size();
            if (missingValue) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--port" && value(v)) {
            // Port numbers run from 1 to 256; ParseDigits caps at 256, and 0 is refused here.
            const std::optional<uint32_t> n = platform::ParseDigits(v, 256);
            if (!n || *n < 1) {
                error = UsageError(command, "--port expects a number from 1 to 256");
                return false;
            }
            o.port = static_cast<int>(*n);
        } else if (a == "--device" && value(v)) {
            o.device = v;
        } else if (a == "--high-speed" && command != "info") {
            o.high = true;
        } else if ((a == "-o" || a == "--output") && command == "read" && value(v)) {
            o.output = v;
        } else if (a == "--raw" && command == "read") {
            o.raw = true;
        } else if (a == "--maker" && command == "write") {
            o.maker = true;
        } else if (a == "--yes" && command == "write") {
            o.yes = true;
        } else if (!a.empty() && a[0] != '-') {
            o.files.push_back(a);
        } else {
            error = UsageError(command, missingValue ? a + " expects a value" : "unknown option '" + a + "'");
            return false;
        }
    }
    // Exactly one of port and device must be given: both set or neither set fails this test.
    if ((o.port == 0) == o.device.empty()) {
        error = UsageError(command, "give exactly one of --port N and --device PATH");
        return false;
    }
    size_t wantFiles = command == "write" ? 1 : 0;
    if (o.files.size() != wantFiles) {
        error = UsageError(command, command == "write" ? "expects exactly one FILE" : "takes no FILE");
        return false;
    }
    if (command == "read" && o.output.empty()) {
        error = UsageError(command, "expects -o FILE");
        return false;
    }
    return true;
}

// A bar of the progress window's 32 blocks on stderr, redrawn in place.
class TerminalProgress final : public CloneProgressView {
public:
    // Resetting last_ makes the next SetProgress draw even when the lit count matches the previous
    // transfer's.
    void ShowProgress() override { last_ = -1; }
    void SetProgress(int64_t done, int64_t total) override {
        int lit = indCloneMan::LitBlocks(done, total);
        if (lit == last_) return;
        last_ = lit;
        std::string bar(static_cast<size_t>(lit), '#');
        bar.resize(indCloneMan::kProgressBlocks, '.');
        // The carriage return redraws the same line. For example, 3000 done of 8192 prints 36%,
        // and a zero total prints 0% instead of dividing.
        std::fprintf(stderr, "\rCloning [%s] %3d%%", bar.c_str(), static_cast<int>(total > 0 ? done * 100 / total : 0));
        std::fflush(stderr);
    }
    void CloseProgress() override { std::fputs("\n", stderr); }

private:
    int last_ = -1;
};

std::string RangeList(const AddressRanges& ranges) {
    std::string text;
    char part[32];
    for (const AddressRange& r : ranges) {
        // Stops at the end marker; for example, ranges 0x0000-0x00FF and 0x0200-0x02FF give
        // '0x0000-0x00FF, 0x0200-0x02FF'.
        if (r.IsEnd()) break;
        std::snprintf(part, sizeof part, "%s0x%04X-0x%04X", text.empty() ? "" : ", ", static_cast<unsigned>(r.first),
                      static_cast<unsigned>(r.last));
        text += part;
    }
    return text;
}

int CountFrames(const AddressRanges& ranges) {
    // Counts one frame per step of a walker that cuts the ranges by model::kBlockLength, the
    // figure printed before a write.
    clonewire::BlockWalker walker(ranges, model::kBlockLength);
    int frames = 0;
    int32_t a;
    int n;
    while (walker.Next(a, n)) ++frames;
    return frames;
}

void ShowRecord(CliContext& ctx, const char* key) {
    ctx.dialogs.MessageBox(ctx.overlay.GetRecordText(key), ctx.overlay.GetText("GI_Sys_AppTitle"),
                           platform::MsgIcon::Error, platform::MsgButtons::Ok);
}

// The blank programming of the image's model type, which the model rules take factory fields from.
struct Template {
    // The model type is taken from the image given, and Prepare then applies the image rules with
    // that type's blank programming.
    Template(CliContext& ctx, const cmcEeprom& image) : pmr(model::ModelTypeOf(image) == 1) {
        ctx.loadInitialImage(image_, pmr ? 1 : 0);
    }
    void Prepare(cmcEeprom& image) const { imagerules::PrepareImage(image, image_, pmr); }
    const cmcEeprom& Image() const { return image_; }
    bool pmr;

private:
    cmcEeprom image_;
};

// The checks radclone's clone write makes before it asks: the data check and a channel in use.
bool WriteChecksPass(CliContext& ctx, cmcEeprom& image) {
    CliHost host(image, image);  // the data check adds no channel, so no blank channels are needed
    cmcFCache lists(ctx.overlay);
    indActiveCell cells(ctx.overlay, lists, host);
    cells.SetImages(&image, nullptr);
    // Any data-check error, or an image with no channel in use, stops the write with the window's
    // message.
    if (RunDataCheck(ctx.overlay, cells.AsCodec()).errors > 0) {
        ShowRecord(ctx, "GI_Mess_DataError");
        return false;
    }
    if (banktable::UsedAll(image) == 0) {
        ShowRecord(ctx, "GI_AppMess_CloneErr_NoActualCh");
        return false;
    }
    return true;
}

bool SaveImage(CliContext& ctx, const cmcEeprom& image, const std::string& path) {
    // The clone file is prepared over a copy, so the caller's image stays as it was.
    cmcEeprom copy;
    copy.SetSize(image.GetSize());
    copy.Assign(image);
    cmcClnFile file(ctx.overlay, ctx.dialogs);
    model::PrepareCloneFile(file, &copy);
    file.SetComment(model::CloneComment(copy));
    return SaveCloneFile(file, path, model::RangeTable(model::kRangeFileSave)) == cmcClnFile::kOk;
}

}  // namespace

int SaveCloneFile(cmcClnFile& file, const std::string& path, const AddressRanges& ranges) {
    // '-' sends the clone file's text to standard output; a short write or a failed flush is
    // reported as a file-access error.
    if (path != "-") return file.Save(path, ranges);
    const std::string text = file.Text(ranges);
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0)
        return cmcClnFile::kOk;
    file.ShowMessage(cmcClnFile::kFileAccess);
    return cmcClnFile::kFileAccess;
}

// The command name is left out when empty, giving 'radclone-cli: TEXT'.
int UsageError(const std::string& command, const std::string& text) {
    std::fprintf(stderr, "radclone-cli%s%s: %s\nTry 'radclone-cli --help' for more information.\n",
                 command.empty() ? "" : " ", command.c_str(), text.c_str());
    return kUsageError;
}

int RunCloneCommand(const std::string& command, const std::vector<std::string>& args, CliContext& ctx, int argc,
                    char** argv) {
    Options o;
    int error = 0;
    if (!ParseOptions(command, args, o, error)) return error;
    // A clone file that cannot be written is found out before a long read is thrown away at its end.
    if (command == "read" && o.output != "-") {
        if (std::string problem = platform::OutputFileProblem(o.output); !problem.empty()) {
            std::fprintf(stderr, "radclone-cli read: cannot write %s: %s\n", o.output.c_str(), problem.c_str());
            cmcClnFile(ctx.overlay, ctx.dialogs).ShowMessage(cmcClnFile::kFileOpen);
            return kFileError;
        }
    }
    int port = o.port;
    if (!o.device.empty()) {
        // A device path stands in for port 1, as RADCLONE_COM1 would.
        port = 1;
        setenv("RADCLONE_COM1", o.device.c_str(), 1);
    }

    cmcEeprom current;
    current.SetSize(model::kImageSize);
    ctx.loadStartImage(current);

    cmcEeprom toWrite;
    toWrite.SetSize(model::kImageSize);
    std::unique_ptr<Template> tmpl;
    // Maker mode writes the clone-read ranges instead of the clone-write ones.
    AddressRanges ranges = model::RangeTable(o.maker ? model::kRangeCloneRead : model::kRangeCloneWrite);
    if (command == "write") {
        bool lockout = clonecheck::LockoutNewerData(ctx.overlay);
        cmcClnFile file(ctx.overlay, ctx.dialogs);
        model::PrepareCloneFile(file, &toWrite);
        // The opening checks compare the file against the blank start image in current and against
        // the newer-data lockout setting.
        model::OpenChecks checks{
            [&](const cmcEeprom& image) { return !model::IsImageOfThisRadio(image, current, false); },
            [&](const cmcEeprom& image) { return model::IsNewerData(image, lockout); }};
        if (model::OpenCloneFile(file, o.files[0], toWrite, model::RangeTable(model::kRangeFileLoad), checks) !=
            cmcClnFile::kOk)
            return kFileError;
        // As radclone after opening the file: the rules follow the file's model type.
        tmpl = std::make_unique<Template>(ctx, toWrite);
        tmpl->Prepare(toWrite);
        if (!WriteChecksPass(ctx, toWrite)) return kFileError;
        std::printf("Writing %s to the radio on port %d%s%s at %d baud:\n  %s (%lld bytes in %d frames)%s\n",
                    o.files[0].c_str(), port, o.device.empty() ? "" : " = ", o.device.c_str(),
                    o.high ? clonewire::kBaudHigh : clonewire::kBaudNormal, RangeList(ranges).c_str(),
                    static_cast<long long>(clonewire::RangeBytes(ranges)), CountFrames(ranges),
                    o.maker ? ", maker mode" : "");
        std::fflush(stdout);
        // Only an interactive stdin needs --yes; with stdin from a pipe or a file, the write goes
        // ahead without it.
        if (isatty(STDIN_FILENO) && !o.yes) return UsageError(command, "add --yes to write to the radio");
        // Maker mode writes the factory area too: the caution is shown (and taken as answered by --maker).
        if (o.maker && ctx.dialogs.MessageBox(ctx.overlay.GetRecordText("GI_Mess_Maker_Caution"),
                                              ctx.overlay.GetText("GI_Sys_AppTitle"), platform::MsgIcon::Warning,
                                              platform::MsgButtons::OkCancel) != platform::MsgAnswer::Ok)
            return kFileError;
    }

    // The application object is made here, after all checks, so the timer service and session
    // below run on its event loop.
    QCoreApplication app(argc, argv);
    platform::QtTimerService timers;
    CloneSession session(timers, ctx.overlay, ctx.dialogs);
    // Leaving out --high-speed is advice only when it was given.
    session.Manager().SetCheckRecord("GI_Cli_CloneErr_Check", kCliRetryLine);
    TerminalProgress progress;
    // The progress bar is drawn only on a terminal.
    if (isatty(STDERR_FILENO)) session.Manager().SetProgressView(&progress);
    session.SetLine({port, o.high, model::kModelWord1, model::kImageSize});
    const bool lockout = clonecheck::LockoutNewerData(ctx.overlay);
    // An image read from the radio is checked against the start image and the newer-data lockout.
    session.SetImageCheck([&](const cmcEeprom& image) { return clonecheck::CheckReadImage(image, current, lockout); });

    // exit makes the exec call below return code, ending the command with that result.
    auto finish = [](int code) { QCoreApplication::exit(code); };
    bool started = false;
    if (command == "info") {
        started = session.Info([&](dst_CDrv_Result& r) {
            if (r.code == clonewire::kOk)
                std::printf("%s\n", clonecheck::IdentitySummary(ctx.overlay, session.Identity()).c_str());
            finish(r.code);
        });
    } else if (command == "read") {
        started = session.Read(model::RangeTable(model::kRangeCloneRead), [&](dst_CDrv_Result& r) {
            if (r.code != clonewire::kOk) return finish(r.code);
            // A raw read is a backup of exactly what the radio sent; a plain one is what radclone
            // holds after a clone read.
            if (!o.raw) Template(ctx, r.image).Prepare(r.image);
            finish(SaveImage(ctx, r.image, o.output) ? 0 : kFileError);
        });
    } else {
        // Runs on the copy to be sent once the radio's identity is known. The write rules use the
        // template, the maker flag and the identity block, then the image rules apply, and a copy
        // without a channel in use is refused.
        auto prepare = [&](cmcEeprom& copy) {
            imagerules::PrepareImageForWrite(copy, tmpl->Image(), tmpl->pmr, o.maker, session.Identity().block);
            tmpl->Prepare(copy);
            if (banktable::UsedAll(copy) > 0) return true;
            ShowRecord(ctx, "GI_AppMess_CloneErr_NoActualCh");
            return false;
        };
        started = session.Write(toWrite, ranges, prepare, [&](dst_CDrv_Result& r) {
            // kWithheld ends with kFileError instead of passing its own code on.
            if (r.code == CloneSession::kWithheld) return finish(kFileError);
            if (r.code == clonewire::kOk)
                ctx.dialogs.MessageBox(ctx.overlay.GetRecordText("GI_Mess_CloneWrite_Succeeded"),
                                       ctx.overlay.GetText("GI_Sys_AppTitle"), platform::MsgIcon::Information,
                                       platform::MsgButtons::Ok);
            finish(r.code);
        });
    }
    // kPortOpen is returned when the session could not start, without entering the loop.
    if (!started) return clonewire::kPortOpen;
    // Installed only once the transfer has started. A signal during a transfer cancels it and lets
    // its completion end the loop; otherwise the loop ends with kCancelled.
    InterruptWatch interrupt([&](int) {
        if (session.Manager().IsBusy())
            session.Manager().Cancel();  // the completion ends the loop
        else
            QCoreApplication::exit(clonewire::kCancelled);
    });
    const int code = QCoreApplication::exec();
    if (interrupt.Signal() == 0) return code;
    // A write has said what the radio may hold; a read or information changed nothing.
    if (command != "write")
        std::fprintf(stderr, "radclone-cli %s: interrupted; nothing was %s.\n", command.c_str(),
                     command == "read" ? "saved" : "changed");
    // Follows the shell convention for death by signal: SIGINT (2) gives 130, whatever code the
    // loop returned.
    return 128 + interrupt.Signal();
}
