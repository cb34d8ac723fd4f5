// Win32 AppExit: ExitProcess (see app_exit.h).
#include "platform/win32/app_exit.h"

#include <windows.h>

namespace tintwell::platform::win32 {

void AppExit::exitNow() { ExitProcess(0); }

}  // namespace tintwell::platform::win32
