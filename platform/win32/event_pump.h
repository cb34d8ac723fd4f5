// Win32 EventPump: PeekMessage/DispatchMessage passes and MsgWaitForMultipleObjectsEx waits on the
// calling thread.
//
// Implements platform/event_pump.h. A pass handles the messages of the
// calling thread's queue (sent, posted, input, paint and timer messages)
// until none is left, but stops after kPassBudgetMs so that handlers that
// keep posting new messages cannot hold it forever. A WM_QUIT it meets is put
// back with PostQuitMessage and ends the pass, so the program's own message
// loop still sees it.
#pragma once

#include <windows.h>

#include "platform/event_pump.h"

namespace tintwell::platform::win32 {

// The longest a pass goes on handling messages, in milliseconds.
inline constexpr DWORD kPassBudgetMs = 250;

// Whether a pass that started at the tick count start (GetTickCount) has
// used up its budget at the tick count now. The count wraps to 0 after 49.7
// days; the difference of the two counts is right across the wrap.
constexpr bool passBudgetSpent(DWORD start, DWORD now) {
    return static_cast<DWORD>(now - start) >= kPassBudgetMs;
}

// Whether the calling thread is inside a pass of an EventPump now: some
// handler that lets pending events run (a fade's dealing, an Instant Message
// send's pause) is still on its stack.
bool insideEventPass();

class EventPump final : public platform::EventPump {
public:
    void processPending() override;
    void waitForEvent(double seconds) override;
};

}  // namespace tintwell::platform::win32
