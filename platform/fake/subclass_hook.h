// A subclassing hook for tests: records every HwndParam assignment, hands the reports a test
// delivers to WndMessageX and has the hooked box make the answer as the real one does (implements
// platform/subclass_hook.h).
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/fake/window_ops.h"
#include "platform/std/hook_attacher.h"
#include "platform/subclass_hook.h"

namespace tintwell::platform::fake {

// One HwndParam assignment, for a log shared by several hooks.
struct HookAssignment {
    std::string hook;
    WindowHandle window = 0;
    friend bool operator==(const HookAssignment&, const HookAssignment&) = default;
};
using HookLog = std::vector<HookAssignment>;

class FakeSubclassHook : public SubclassHook {
public:
    explicit FakeSubclassHook(std::string name = {}, HookLog* log = nullptr)
        : name_(std::move(name)), log_(log) {}

    // The hooked boxes' side: the window system they live in and the clock
    // their waits run on. Connected, a delivered report's answer is made by
    // the box (see deliver); not connected, answers are only recorded.
    void connect(FakeWindowSystem& windows, Clock& clock) {
        windows_ = &windows;
        clock_ = &clock;
    }

    // Attaching decided by the hooking rules, over a test's process rights
    // and installer, instead of by failWith.
    void useAttacher(stdlib::HookAttacher& attacher) { attacher_ = &attacher; }

    void setHwndParam(WindowHandle window) override {
        const WindowHandle before = window_;
        window_ = window;
        assignments_.push_back(window);
        if (log_ != nullptr) log_->push_back({name_, window});
        if (attacher_ != nullptr) {
            const std::optional<HookFailure> failure = attacher_->attach(window);
            attached_ = attacher_->hooked();
            if (failure) tell(*failure);
            return;
        }
        attached_ = window != 0 && !failure_;
        // Told once per window, as the real hooks tell it.
        if (window != 0 && failure_ && (window != before || told_ != failure_)) {
            told_ = failure_;
            tell(*failure_);
        }
    }
    WindowHandle hwndParam() const override { return window_; }
    void setWndMessageX(WndMessageX handler) override { handler_ = std::move(handler); }
    void setOnFailure(OnFailure handler) override { onFailure_ = std::move(handler); }

    // From now on every attach to a window fails for this reason (nothing
    // attached, reported through OnFailure); nullopt attaches again.
    void failWith(std::optional<HookFailure> failure) {
        failure_ = failure;
        told_.reset();
    }

    // Whether a hook is on a window now (not after a failed attach).
    bool attached() const { return attached_; }

    // A report of box's Enter key message (msg, wp) when the hook is attached
    // to box, the box waiting for the answer until deadline (on the connected
    // clock; by default for ever). Returns the handler's answer; nothing when
    // the hook is not attached there. Connected, the box then makes the
    // answer's edits, all of them or none, as the real hook's box does: only
    // when the handler returned before the deadline, every edit is for box or
    // for a button beside it, the texts fit in kMostAnswerBytes, and box still
    // holds the text it held when the report left.
    std::optional<BoxEdits> deliver(WindowHandle box, std::int32_t msg, std::int32_t wp = kEnterKey,
                                    double deadline = std::numeric_limits<double>::infinity()) {
        if (!attached_ || box != window_ || !handler_) return std::nullopt;
        const std::string kept = windows_ != nullptr ? windows_->text(box) : std::string();
        const WndMessageX handler = handler_;
        BoxEdits answer = handler(EnterReport{msg, wp, deadline});
        answers_.push_back(answer);
        if (windows_ != nullptr && clock_->now() < deadline && makes(box, kept, answer)) {
            for (const BoxEdit& edit : answer) {
                if (edit.kind == BoxEdit::Kind::kSetText) {
                    windows_->sendSetText(edit.window, edit.text);
                } else {
                    windows_->sendLButtonDown(edit.window);
                    windows_->sendLButtonUp(edit.window);
                }
            }
            ++made_;
        }
        return answer;
    }

    // Every HwndParam assignment of this hook, in order.
    const std::vector<WindowHandle>& assignments() const { return assignments_; }
    // Every answer the handler gave, in order, and how many of them the boxes made.
    const std::vector<BoxEdits>& answers() const { return answers_; }
    int made() const { return made_; }

private:
    bool makes(WindowHandle box, const std::string& kept, const BoxEdits& answer) const {
        std::size_t bytes = 0;
        for (const BoxEdit& edit : answer) {
            bytes += edit.text.size();
            const bool ours = edit.kind == BoxEdit::Kind::kSetText
                                  ? edit.window == box
                                  : windows_->exists(edit.window) &&
                                        windows_->parentOf(edit.window) == windows_->parentOf(box);
            if (!ours || edit.text.find('\0') != std::string::npos) return false;
        }
        return !answer.empty() && bytes <= kMostAnswerBytes && windows_->text(box) == kept;
    }

    void tell(const HookFailure& failure) {
        if (onFailure_) {
            const OnFailure handler = onFailure_;  // the handler may replace it
            handler(failure);
        }
    }

    std::string name_;
    HookLog* log_;
    FakeWindowSystem* windows_ = nullptr;
    Clock* clock_ = nullptr;
    stdlib::HookAttacher* attacher_ = nullptr;
    WindowHandle window_ = 0;
    bool attached_ = false;
    WndMessageX handler_;
    OnFailure onFailure_;
    std::optional<HookFailure> failure_;
    std::optional<HookFailure> told_;
    std::vector<WindowHandle> assignments_;
    std::vector<BoxEdits> answers_;
    int made_ = 0;
};

}  // namespace tintwell::platform::fake
