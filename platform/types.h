// Types shared by the platform service interfaces.
#pragma once

#include <cstdint>

namespace tintwell::platform {

// A window of another program (or of ours) as a 32-bit integer; 0 is no window.
using WindowHandle = std::uint32_t;

}  // namespace tintwell::platform
