// The rights of this program and of another one, as far as hooking its windows depends on them.
//
// A hook DLL loads only into a program of its own bitness. Where the system
// has integrity levels (Windows Vista and later), a program may not hook one
// that runs at a higher level, and the reports of one that runs at a lower
// level never reach it.
#pragma once

#include <cstdint>
#include <optional>

namespace tintwell::platform {

// Integrity levels as the system numbers them (the RID of a mandatory label).
inline constexpr std::uint32_t kLevelLow = 0x1000;
inline constexpr std::uint32_t kLevelMedium = 0x2000;
inline constexpr std::uint32_t kLevelHigh = 0x3000;
inline constexpr std::uint32_t kLevelSystem = 0x4000;
// The level of a program whose own rights cannot be read: it runs with more than the reader.
inline constexpr std::uint32_t kLevelAbove = 0xFFFFFFFF;

struct Rights {
    int bits = 0;             // 32 or 64; 0 when it cannot be told
    std::uint32_t level = 0;  // its integrity level; 0 where the system has none (Windows XP)
    friend bool operator==(const Rights&, const Rights&) = default;
};

class ProcessRights {
public:
    virtual ~ProcessRights() = default;

    // This program's.
    virtual Rights own() = 0;
    // The program running as process pid; nullopt when it cannot be looked at
    // at all (another user's, a protected one, or one that has ended).
    virtual std::optional<Rights> of(std::uint32_t pid) = 0;
};

}  // namespace tintwell::platform
