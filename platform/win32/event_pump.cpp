// Win32 EventPump: one PeekMessage pass and a bounded wait for input (see event_pump.h).
#include "platform/win32/event_pump.h"

#include <cmath>

namespace tintwell::platform::win32 {
namespace {

// Passes under way on this thread.
thread_local int tPasses = 0;

// Counts a pass while it lives.
struct Pass {
    Pass() { ++tPasses; }
    ~Pass() { --tPasses; }
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;
};

}  // namespace

bool insideEventPass() { return tPasses > 0; }

void EventPump::processPending() {
    const Pass pass;
    const DWORD start = GetTickCount();
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
        if (passBudgetSpent(start, GetTickCount())) {
            return;
        }
    }
}

void EventPump::waitForEvent(double seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        return;
    }
    // Whole milliseconds, rounded up so that a short wait does not become no
    // wait; anything from INFINITE on waits just below it.
    const double milliseconds = std::ceil(seconds * 1000.0);
    const DWORD timeout = milliseconds >= static_cast<double>(INFINITE)
                              ? INFINITE - 1
                              : static_cast<DWORD>(milliseconds);
    MsgWaitForMultipleObjectsEx(0, nullptr, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

}  // namespace tintwell::platform::win32
