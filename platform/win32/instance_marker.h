// The marker of the running Tintwell in the user's session, and the request to bring it back.
//
// The marker is a named file mapping "Local\TintwellRunning-" and the user's
// SID, made and checked like the hook table (hookdll::openShared: owned by
// the user, open to the user alone, labelled medium, plain shared memory), so
// one Tintwell per user and session finds another. It holds the running
// Tintwell's process id, creation time and a message-only window of its own,
// to which a later start sends kBringBack.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "platform/refusal.h"
#include "platform/win32/message_window.h"

namespace tintwell::platform::win32 {

class InstanceMarker {
public:
    enum class Outcome {
        kFirst,        // no Tintwell ran: this one holds the marker now
        kAnotherRuns,  // a Tintwell of this user and session runs and was asked to come back
        kRefused,      // the marker's name is held by something not to be trusted (refusal())
        // One holds the marker but did not answer in time (hung, or ending).
        kAnotherDoesNotAnswer,
    };

    // The marker's name: this prefix, then the user's SID string.
    static constexpr wchar_t kNamePrefix[] = L"Local\\TintwellRunning-";

    // Makes the marker, or finds the running Tintwell's and asks it (for at
    // most timeoutMs) to bring its window back, letting it take the foreground.
    // Either way, a marker found means this start must not hook as well.
    explicit InstanceMarker(DWORD timeoutMs = 5000);
    ~InstanceMarker();
    InstanceMarker(const InstanceMarker&) = delete;
    InstanceMarker& operator=(const InstanceMarker&) = delete;

    Outcome outcome() const { return outcome_; }
    Refusal refusal() const { return refusal_; }

    // kFirst: what runs when a later start asks for the window; until set,
    // the request is answered as not handled.
    void setOnBringBack(std::function<void()> handler) { onBringBack_ = std::move(handler); }

private:
    struct Marker;

    // Whether the Tintwell the marker names answered the request in time.
    bool bringBackOther(const Marker& marker, DWORD timeoutMs);

    Outcome outcome_ = Outcome::kRefused;
    Refusal refusal_ = Refusal::kNone;
    HANDLE mapping_ = nullptr;
    void* view_ = nullptr;
    std::unique_ptr<MessageWindow> window_;
    std::function<void()> onBringBack_;
};

}  // namespace tintwell::platform::win32
