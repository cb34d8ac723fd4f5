// Whether a hook may be set on a window (see hook_attacher.h).
#include "platform/std/hook_attacher.h"

#include <algorithm>

namespace tintwell::platform::stdlib {

std::optional<HookFailure> HookAttacher::attach(WindowHandle window) {
    if (window == window_ && window != 0) {
        if (hooked_) return std::nullopt;
        // Refused before: asked again only when the window now belongs to another process.
        const std::optional<HookInstaller::Owner> owner = installer_.ownerOf(window);
        if (!owner || refusedBefore(window, owner->process)) return std::nullopt;
    }
    if (hooked_) installer_.remove();
    hooked_ = false;
    window_ = window;
    if (window == 0) return std::nullopt;
    const std::optional<HookInstaller::Owner> owner = installer_.ownerOf(window);
    if (!owner || refusedBefore(window, owner->process)) return std::nullopt;
    const std::optional<HookFailure> failure = decide(window, *owner);
    if (!failure) {
        hooked_ = true;
        return std::nullopt;
    }
    if (refused_.size() == kMostRemembered) refused_.erase(refused_.begin());
    refused_.push_back({window, owner->process});
    return failure;
}

std::optional<HookFailure> HookAttacher::decide(WindowHandle window,
                                                const HookInstaller::Owner& owner) {
    const Rights own = rights_.own();
    const std::optional<Rights> client = rights_.of(owner.process);
    if (!client) return HookFailure{HookFailure::Cause::kClientHidden};
    // Windows refuses a hook into a program of a higher level, and drops the
    // reports of a lower one on their way up: neither is tried.
    if (client->level > own.level) return HookFailure{HookFailure::Cause::kClientHigher};
    if (client->level < own.level) return HookFailure{HookFailure::Cause::kClientLower};
    if (client->bits == 0) return HookFailure{HookFailure::Cause::kClientHidden};
    if (client->bits != own.bits) {
        HookFailure failure{HookFailure::Cause::kOtherBitness};
        failure.clientBits = client->bits;
        failure.ownBits = own.bits;
        return failure;
    }
    if (const std::uint32_t error = installer_.install(window, owner.thread); error != 0) {
        HookFailure failure{HookFailure::Cause::kHookRefused};
        failure.error = error;
        return failure;
    }
    return std::nullopt;
}

bool HookAttacher::refusedBefore(WindowHandle window, std::uint32_t process) const {
    return std::any_of(refused_.begin(), refused_.end(), [&](const Refused& r) {
        return r.window == window && r.process == process;
    });
}

}  // namespace tintwell::platform::stdlib
