// Win32 ProcessRights: bitness from IsWow64Process, integrity levels from the processes' tokens.
//
// Implements platform/process_rights.h. IsWow64Process is looked up at run
// time (without it, 32-bit Windows XP, every program is 32-bit); Windows XP
// has no integrity levels (0). A program whose token cannot be read runs with
// more rights than this one (kLevelAbove).
#pragma once

#include "platform/process_rights.h"

namespace tintwell::platform::win32 {

class ProcessRights final : public platform::ProcessRights {
public:
    Rights own() override;
    std::optional<Rights> of(std::uint32_t pid) override;
};

}  // namespace tintwell::platform::win32
