// Whether a hook may be set on a window, decided once per window: the hooking rules every
// SubclassHook follows, apart from the system calls that carry them out.
//
// Pointing the hook at a window removes the hook from the window before. The
// window's program is then compared with this one (platform/process_rights.h):
// one that cannot be looked at, that runs with more rights or with fewer, or
// with another bitness, is not hooked and the hook is not even tried; else
// the hook is set (platform/hook_installer.h). A window that could not be
// hooked is remembered with its process, so pointing the hook at it again,
// as every tick of the polling timer does, neither tries again nor reports
// again; the same window with a new process (the program restarted) is
// decided anew.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/hook_installer.h"
#include "platform/process_rights.h"
#include "platform/subclass_hook.h"

namespace tintwell::platform::stdlib {

class HookAttacher {
public:
    // Both must outlive the attacher.
    HookAttacher(ProcessRights& rights, HookInstaller& installer)
        : rights_(rights), installer_(installer) {}

    // Points the hook at window (0: at none). Returns why the window cannot
    // be hooked, the first time it is pointed at it only; nullopt when it is
    // hooked, when there is nothing to hook, and when told before.
    std::optional<HookFailure> attach(WindowHandle window);

    // The window the hook is pointed at, and whether a hook is set there.
    WindowHandle window() const { return window_; }
    bool hooked() const { return hooked_; }

    // Windows remembered as not hookable, at most.
    static constexpr std::size_t kMostRemembered = 64;

private:
    struct Refused {
        WindowHandle window;
        std::uint32_t process;
    };

    std::optional<HookFailure> decide(WindowHandle window, const HookInstaller::Owner& owner);
    bool refusedBefore(WindowHandle window, std::uint32_t process) const;

    ProcessRights& rights_;
    HookInstaller& installer_;
    WindowHandle window_ = 0;
    bool hooked_ = false;
    std::vector<Refused> refused_;  // oldest first
};

}  // namespace tintwell::platform::stdlib
