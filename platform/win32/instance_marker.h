// The marker of the running Tintwell in the user's session, and the request to bring it back.
//
// The marker is a named file mapping "Local\TintwellRunning-" and the user's
// SID, made and checked as user_memory.h says (owned by the user, open to the
// user alone, labelled at its maker's integrity level, plain shared memory);
// programs of lower levels may read it, so that a start without rights finds
// an elevated Tintwell. It names the running Tintwell by process id and
// creation time, with a message-only window of its own to which a later
// start sends kBringBack. It is rewritten seqlock-wise, like a slot of the
// hook table: state goes from even to writingState(pid) with a
// compare-exchange, the fields are written, state goes to the next even value.
// A marker that names a Tintwell that has ended (or whose creation time
// differs: its id was reused) is taken over by the next start.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "platform/refusal.h"
#include "platform/win32/message_window.h"
#include "platform/win32/user_memory.h"

namespace tintwell::platform::win32 {

class InstanceMarker {
public:
    enum class Outcome {
        kFirst,        // no Tintwell runs (any more): this one holds the marker now
        kAnotherRuns,  // a Tintwell of this user and session runs and was asked to come back
        kRefused,      // the marker's name is held by something not to be trusted (refusal())
        // One holds the marker but did not answer in time (hung, or ending).
        kAnotherDoesNotAnswer,
        // One runs with more rights (as administrator): this start may not ask it anything.
        kAnotherRunsElevated,
    };

    // The marker's name: this prefix, then the user's SID string.
    static constexpr wchar_t kNamePrefix[] = L"Local\\TintwellRunning-";

    // Makes the marker, or takes over one whose Tintwell has ended, or finds
    // the running Tintwell's and asks it (for at most timeoutMs) to bring its
    // window back, letting it take the foreground. A marker found means this
    // start must not hook as well.
    explicit InstanceMarker(DWORD timeoutMs = 5000);
    ~InstanceMarker();
    InstanceMarker(const InstanceMarker&) = delete;
    InstanceMarker& operator=(const InstanceMarker&) = delete;

    Outcome outcome() const { return outcome_; }
    Refusal refusal() const { return refusal_; }

    // kFirst: what runs when a later start asks for the window; until set,
    // the request is answered as not handled.
    void setOnBringBack(std::function<void()> handler) { onBringBack_ = std::move(handler); }

    // A start that is not the first lets go of the marker it opened, so that
    // it does not keep the marker alive (for a Tintwell that ends meanwhile)
    // while it tells the user something. Nothing for the first.
    void letGo();

private:
    struct Marker;

    // Claims the marker for this process, or finds who holds it.
    void claimOrFind(Marker& marker, DWORD timeoutMs, DWORD ownLevel);
    // Whether the Tintwell the marker names answered the request in time.
    bool bringBackOther(DWORD pid, const FILETIME& started, HWND window, DWORD timeoutMs);

    Outcome outcome_ = Outcome::kRefused;
    Refusal refusal_ = Refusal::kNone;
    ScopedSharedMemory shared_;
    std::unique_ptr<MessageWindow> window_;
    std::function<void()> onBringBack_;
};

}  // namespace tintwell::platform::win32
