#pragma once

#include <memory>
#include <string>
#include <vector>

class QSocketNotifier;
class TForm1;
class cmcEvMan;
class cmcGTex;
class indEnviron;
class indMain;
namespace platform {
class Dialogs;
class InstanceMailbox;
class Printers;
class Screen;
class TimerService;
}  // namespace platform

// The whole program put together: its four lasting objects (settings with the single-instance
// lock, overlay store, event manager, controller), made in this order and destroyed in reverse,
// and the main window. main() runs it on the desktop; the window tests on a manual clock.
class RadcloneProgram final {
public:
    struct Desktop {
        platform::Dialogs& dialogs;
        platform::TimerService& timers;
        const platform::Screen& screen;
        std::string programDirectory;            // with its trailing '/'
        platform::Printers* printers = nullptr;  // Qt's when none is given
    };

    static constexpr char kMutexName[] = "Vexa VC-6600LX #11 APP Exclusive Mutex";
    static constexpr char kRegistryBase[] = "Software\\Vexa\\VC-6600LX #11";

    // A second copy makes its settings object only, hands the first copy the file named on its
    // command line (or just asks it to come to the front), and nothing else.
    RadcloneProgram(const Desktop& desktop, std::vector<std::string> arguments);
    ~RadcloneProgram();
    RadcloneProgram(const RadcloneProgram&) = delete;
    RadcloneProgram& operator=(const RadcloneProgram&) = delete;

    bool IsFirstInstance() const;

    indEnviron& Environ() { return *environ_; }
    cmcGTex& Overlay() { return *overlay_; }
    cmcEvMan& Events() { return *events_; }
    indMain& Controller() { return *controller_; }
    TForm1& Window() { return *window_; }

    // What later starts asked for: the window comes to the front and opens their file.
    void TakeMessages();

private:
    std::unique_ptr<indEnviron> environ_;
    std::unique_ptr<cmcGTex> overlay_;
    std::unique_ptr<cmcEvMan> events_;
    std::unique_ptr<indMain> controller_;
    std::unique_ptr<TForm1> window_;
    std::unique_ptr<platform::InstanceMailbox> mailbox_;
    std::unique_ptr<QSocketNotifier> notifier_;
};
