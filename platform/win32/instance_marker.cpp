// The marker of the running Tintwell (see instance_marker.h).
#include "platform/win32/instance_marker.h"

#include "platform/win32/conversions.h"
#include "platform/win32/process_identity.h"
#include "platform/win32/shared_record.h"

namespace tintwell::platform::win32 {

namespace {

constexpr LONG kMarkerMagic = 0x324E5754;  // "TWN2"
// The request a later start sends to the running Tintwell's window; answered TRUE when handled.
constexpr UINT kBringBack = WM_APP + 0x54;
// How long a start waits for another start that is writing the marker right now.
constexpr int kWaitSteps = 100;
constexpr DWORD kWaitStepMs = 10;

}  // namespace

// The marker's content.
struct InstanceMarker::Marker {
    volatile LONG magic;  // kMarkerMagic once written, 0 in a new marker
    volatile LONG state;  // shared_record.h
    volatile LONG pid;    // the running Tintwell: its process id and creation time,
    volatile LONG startLow;
    volatile LONG startHigh;
    volatile LONG window;  // and its message-only window
};

InstanceMarker::InstanceMarker(DWORD timeoutMs) {
    const CurrentUser user;
    wchar_t name[kSharedNameSize];
    refusal_ = sharedName(kNamePrefix, user.sid(), name)
                   ? createShared(name, sizeof(Marker), LowerLevels::kMayRead, shared_.memory)
                   : Refusal::kCannotMake;
    if (refusal_ != Refusal::kNone) {
        outcome_ = Outcome::kRefused;
        return;
    }
    claimOrFind(*static_cast<Marker*>(shared_.memory.view), timeoutMs, ownIntegrityLevel());
    if (outcome_ != Outcome::kFirst) {
        window_.reset();
    }
    if (outcome_ == Outcome::kRefused) {
        closeShared(shared_.memory);
    }
}

InstanceMarker::~InstanceMarker() { window_.reset(); }

void InstanceMarker::letGo() {
    if (outcome_ != Outcome::kFirst) {
        closeShared(shared_.memory);
    }
}

void InstanceMarker::claimOrFind(Marker& marker, DWORD timeoutMs, DWORD ownLevel) {
    const ProcessIdentity me = ownIdentity();
    for (int step = 0; step < kWaitSteps; ++step) {
        if (step > 0) Sleep(kWaitStepMs);
        const LONG magic = marker.magic;
        const LONG state = marker.state;
        if (magic != 0 && magic != kMarkerMagic) {
            refusal_ = Refusal::kWrongLayout;
            outcome_ = Outcome::kRefused;
            return;
        }
        ProcessIdentity named;
        HWND window = nullptr;
        if ((state & 1) != 0) {
            // Another start writes it now; one that ended while writing left it to be taken over.
            if (processExists(writerOf(state))) continue;
        } else {
            MemoryBarrier();
            named.pid = static_cast<DWORD>(marker.pid);
            named.started = {static_cast<DWORD>(marker.startLow),
                             static_cast<DWORD>(marker.startHigh)};
            window = toHwnd(static_cast<WindowHandle>(marker.window));
            MemoryBarrier();
            if (marker.state != state) continue;
            if (named.pid != 0 && stillRuns(named)) {
                // Windows keeps a program of fewer rights from asking one of more anything.
                if (shared_.memory.level > ownLevel) {
                    outcome_ = Outcome::kAnotherRunsElevated;
                    return;
                }
                outcome_ = bringBackOther(named.pid, named.started, window, timeoutMs)
                               ? Outcome::kAnotherRuns
                               : Outcome::kAnotherDoesNotAnswer;
                return;
            }
        }
        // Free, or naming a Tintwell that has ended: this start takes it over.
        if (!shared_.memory.writable) {
            refusal_ = Refusal::kHigherIntegrity;
            outcome_ = Outcome::kRefused;
            return;
        }
        if (!window_) {
            window_ = std::make_unique<MessageWindow>(
                MessageWindow::Kind::kMessageOnly,
                [this](UINT message, WPARAM, LPARAM, LRESULT& result) {
                    if (message != kBringBack) return false;
                    result = onBringBack_ ? TRUE : FALSE;
                    if (onBringBack_) onBringBack_();
                    return true;
                });
        }
        if (InterlockedCompareExchange(&marker.state, writingState(me.pid), state) != state) {
            continue;  // another start was quicker: look again
        }
        marker.pid = 0;
        marker.startLow = static_cast<LONG>(me.started.dwLowDateTime);
        marker.startHigh = static_cast<LONG>(me.started.dwHighDateTime);
        MemoryBarrier();
        marker.pid = static_cast<LONG>(me.pid);
        marker.window = static_cast<LONG>(toWindowHandle(window_->handle()));
        marker.magic = kMarkerMagic;
        InterlockedExchange(&marker.state, settledAfter(state));
        outcome_ = Outcome::kFirst;
        return;
    }
    // Another start kept writing it all this time: it does not answer either.
    outcome_ = Outcome::kAnotherDoesNotAnswer;
}

bool InstanceMarker::bringBackOther(DWORD pid, const FILETIME& started, HWND window,
                                    DWORD timeoutMs) {
    // Only a window of the process the marker names, that process being the
    // one that wrote it (same creation time), is asked.
    DWORD windowPid = 0;
    if (GetWindowThreadProcessId(window, &windowPid) == 0 || windowPid != pid ||
        !stillRuns({pid, started})) {
        return false;
    }
    // This start was the user's act: it may hand the foreground on.
    AllowSetForegroundWindow(pid);
    // Answered not handled: it is still starting, and shows its window once started.
    DWORD_PTR handled = FALSE;
    return SendMessageTimeoutW(window, kBringBack, 0, 0, SMTO_NORMAL | SMTO_ABORTIFHUNG, timeoutMs,
                               &handled) != 0;
}

}  // namespace tintwell::platform::win32
