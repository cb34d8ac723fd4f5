// Win32 AppExit: ends the process at once with ExitProcess.
//
// Implements platform/app_exit.h. No window is closed and no message handled
// on the way out; the system takes the process's windows and hooks down with
// it.
#pragma once

#include "platform/app_exit.h"

namespace tintwell::platform::win32 {

class AppExit final : public platform::AppExit {
public:
    // ExitProcess(0): does not return.
    [[noreturn]] void exitNow() override;
};

}  // namespace tintwell::platform::win32
