// The marker of the running Tintwell (see instance_marker.h).
#include "platform/win32/instance_marker.h"

#include "platform/win32/hookdll/shared_table.h"

namespace tintwell::platform::win32 {

namespace {

constexpr LONG kMarkerMagic = 0x4E525754;  // "TWRN"
// The request a later start sends to the running Tintwell's window; answered TRUE when handled.
constexpr UINT kBringBack = WM_APP + 0x54;

bool creationTime(HANDLE process, FILETIME& created) {
    FILETIME exited{}, kernel{}, user{};
    return GetProcessTimes(process, &created, &exited, &kernel, &user) != 0;
}

}  // namespace

// The marker's content, written once by the Tintwell that made it.
struct InstanceMarker::Marker {
    volatile LONG magic;  // kMarkerMagic once the rest is written
    volatile LONG pid;
    volatile LONG startLow;
    volatile LONG startHigh;
    volatile LONG window;  // the running Tintwell's message-only window
};

InstanceMarker::InstanceMarker(DWORD timeoutMs) {
    const hookdll::CurrentUser user;
    wchar_t name[hookdll::kTableNameSize];
    bool existed = false;
    refusal_ = hookdll::sharedName(kNamePrefix, user.sid(), name)
                   ? hookdll::openShared(name, sizeof(Marker), true, mapping_, view_, &existed)
                   : Refusal::kCannotMake;
    if (refusal_ != Refusal::kNone) {
        outcome_ = Outcome::kRefused;
        return;
    }
    auto* marker = static_cast<Marker*>(view_);
    if (existed) {
        // Another start made it: it writes the rest right after; wait a moment for it.
        for (int n = 0; n < 100 && marker->magic != kMarkerMagic; ++n) Sleep(10);
        if (marker->magic != kMarkerMagic) {
            refusal_ = Refusal::kWrongLayout;
            outcome_ = Outcome::kRefused;
            return;
        }
        outcome_ = bringBackOther(*marker, timeoutMs) ? Outcome::kAnotherRuns
                                                      : Outcome::kAnotherDoesNotAnswer;
        return;
    }
    window_ = std::make_unique<MessageWindow>(
        MessageWindow::Kind::kMessageOnly, [this](UINT message, WPARAM, LPARAM, LRESULT& result) {
            if (message != kBringBack) return false;
            result = onBringBack_ ? TRUE : FALSE;
            if (onBringBack_) onBringBack_();
            return true;
        });
    FILETIME started{};
    creationTime(GetCurrentProcess(), started);
    marker->pid = static_cast<LONG>(GetCurrentProcessId());
    marker->startLow = static_cast<LONG>(started.dwLowDateTime);
    marker->startHigh = static_cast<LONG>(started.dwHighDateTime);
    marker->window = hookdll::handleValue(window_->handle());
    InterlockedExchange(&marker->magic, kMarkerMagic);
    outcome_ = Outcome::kFirst;
}

InstanceMarker::~InstanceMarker() {
    window_.reset();
    hookdll::closeTable(mapping_, view_);
}

bool InstanceMarker::bringBackOther(const Marker& marker, DWORD timeoutMs) {
    // Only a window of the process the marker names, that process being the
    // one that wrote it (same creation time), is asked.
    const HWND window = hookdll::handleFromValue(marker.window);
    const DWORD pid = static_cast<DWORD>(marker.pid);
    DWORD windowPid = 0;
    if (GetWindowThreadProcessId(window, &windowPid) == 0 || windowPid != pid) return false;
    const UniqueKernelHandle process(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, pid));
    FILETIME started{};
    if (!process || !creationTime(process.get(), started) ||
        started.dwLowDateTime != static_cast<DWORD>(marker.startLow) ||
        started.dwHighDateTime != static_cast<DWORD>(marker.startHigh)) {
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
