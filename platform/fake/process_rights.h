// Process rights for tests: this program's and each other program's, as a test sets them; records
// every question (implements platform/process_rights.h).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/process_rights.h"

namespace tintwell::platform::fake {

class FakeProcessRights : public ProcessRights {
public:
    // By default this program and every other are 64-bit at medium level.
    Rights own() override { return own_; }
    std::optional<Rights> of(std::uint32_t pid) override {
        asked_.push_back(pid);
        const auto it = others_.find(pid);
        return it == others_.end() ? std::optional<Rights>(others) : it->second;
    }

    void setOwn(Rights rights) { own_ = rights; }
    // The rights of the program pid; nullopt: it cannot be looked at.
    void set(std::uint32_t pid, std::optional<Rights> rights) { others_[pid] = rights; }
    // The rights of every program not set on its own.
    Rights others{64, kLevelMedium};

    // Every process asked about, in order.
    const std::vector<std::uint32_t>& asked() const { return asked_; }

private:
    Rights own_{64, kLevelMedium};
    std::map<std::uint32_t, std::optional<Rights>> others_;
    std::vector<std::uint32_t> asked_;
};

}  // namespace tintwell::platform::fake
