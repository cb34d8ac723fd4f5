// A hook installer for tests: windows belong to the threads and processes a test gives them; every
// install and removal is recorded, and installs fail with the error a test sets (implements
// platform/hook_installer.h).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/hook_installer.h"

namespace tintwell::platform::fake {

class FakeHookInstaller : public HookInstaller {
public:
    // One call to install.
    struct Install {
        WindowHandle window = 0;
        std::uint32_t thread = 0;
        friend bool operator==(const Install&, const Install&) = default;
    };

    // The window is run by that thread of that process (every window a test
    // names is, by default, run by thread 1 of process 100).
    void setOwner(WindowHandle window, Owner owner) { owners_[window] = owner; }
    // The window is no window.
    void setGone(WindowHandle window) { owners_[window] = std::nullopt; }
    // From now on every install fails with this error (0: succeeds).
    void failWith(std::uint32_t error) { error_ = error; }

    std::optional<Owner> ownerOf(WindowHandle window) override {
        if (window == 0) return std::nullopt;
        const auto it = owners_.find(window);
        return it == owners_.end() ? std::optional<Owner>(Owner{1, 100}) : it->second;
    }
    std::uint32_t install(WindowHandle window, std::uint32_t thread) override {
        installs_.push_back({window, thread});
        set_ = error_ == 0;
        return error_;
    }
    void remove() override {
        if (set_) ++removals_;
        set_ = false;
    }

    // Every install tried, in order; removals of a hook that was set; whether one is set now.
    const std::vector<Install>& installs() const { return installs_; }
    int removals() const { return removals_; }
    bool set() const { return set_; }

private:
    std::map<WindowHandle, std::optional<Owner>> owners_;
    std::uint32_t error_ = 0;
    std::vector<Install> installs_;
    int removals_ = 0;
    bool set_ = false;
};

}  // namespace tintwell::platform::fake
