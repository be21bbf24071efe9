/*
 * Keeps the process timer service in one file-local pointer that SetProcessTimers swaps and
 * ProcessTimers dereferences.
 */
#include "platform/TimerService.h"

#include "platform/Fatal.h"

namespace platform {

namespace {
TimerService* gProcessTimers = nullptr;
}

TimerService& ProcessTimers() {
    if (!gProcessTimers) Fatal("No timer service installed.");
    return *gProcessTimers;
}

TimerService* SetProcessTimers(TimerService* t) {
    TimerService* old = gProcessTimers;
    gProcessTimers = t;
    return old;
}

}  // namespace platform
