// A subclassing hook for tests: records every HwndParam assignment and reports the messages a test
// delivers (implements platform/subclass_hook.h).
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/subclass_hook.h"

namespace tintwell::platform::fake {

// One HwndParam assignment, for a log shared by several hooks.
struct HookAssignment {
    std::string hook;
    WindowHandle window = 0;
    friend bool operator==(const HookAssignment&, const HookAssignment&) = default;
};
using HookLog = std::vector<HookAssignment>;

// The seven arguments of one WndMessageX report.
struct HookReport {
    std::int32_t wnd = 0;
    std::int32_t msg = 0;
    std::int32_t wp = 0;
    std::int32_t lp = 0;
    std::int32_t retval = 0;
    std::int32_t nodef = 0;
    std::int32_t process = 0;
    friend bool operator==(const HookReport&, const HookReport&) = default;
};

class FakeSubclassHook : public SubclassHook {
public:
    explicit FakeSubclassHook(std::string name = {}, HookLog* log = nullptr)
        : name_(std::move(name)), log_(log) {}

    void setHwndParam(WindowHandle window) override {
        window_ = window;
        attached_ = window != 0 && !failure_;
        if (window != 0 && failure_ && onFailure_) onFailure_(*failure_);
        assignments_.push_back(window);
        if (log_ != nullptr) log_->push_back({name_, window});
    }
    WindowHandle hwndParam() const override { return window_; }
    void setWndMessageX(WndMessageX handler) override { handler_ = std::move(handler); }
    void setOnFailure(OnFailure handler) override { onFailure_ = std::move(handler); }
    double reportDeadline() const override { return deadline_; }
    void setLineOut(bool out) override { lineOuts_.push_back(out); }

    // From now on every attach to a window fails for this reason (nothing
    // attached, reported through OnFailure); nullopt attaches again.
    void failWith(std::optional<HookFailure> failure) { failure_ = failure; }

    // Whether a hook is on a window now (not after a failed attach).
    bool attached() const { return attached_; }

    // A message of window report.wnd, reported when the hook is attached to
    // that window, whose window waits for the handler until deadline (on the
    // test's clock; by default for ever): the arguments as the handler left
    // them; nothing when the hook is not attached there.
    std::optional<HookReport> deliver(HookReport report,
                                      double deadline = std::numeric_limits<double>::infinity()) {
        if (!attached_ || static_cast<WindowHandle>(report.wnd) != window_ || !handler_) {
            return std::nullopt;
        }
        const WndMessageX handler = handler_;
        const double outer = deadline_;
        deadline_ = deadline;
        handler(report.wnd, report.msg, report.wp, report.lp, report.retval, report.nodef,
                report.process);
        deadline_ = outer;
        return report;
    }

    // Every HwndParam assignment of this hook, in order.
    const std::vector<WindowHandle>& assignments() const { return assignments_; }
    // Every setLineOut, in order.
    const std::vector<bool>& lineOuts() const { return lineOuts_; }

private:
    std::string name_;
    HookLog* log_;
    WindowHandle window_ = 0;
    bool attached_ = false;
    WndMessageX handler_;
    OnFailure onFailure_;
    std::optional<HookFailure> failure_;
    double deadline_ = 0;  // of the report being delivered
    std::vector<WindowHandle> assignments_;
    std::vector<bool> lineOuts_;
};

}  // namespace tintwell::platform::fake
