// Who a process is: its id and its creation time, which together name one run of one program
// (an id alone may be reused once the process ends).
#pragma once

#include <windows.h>

#include "platform/win32/scoped_handles.h"

namespace tintwell::platform::win32 {

struct ProcessIdentity {
    DWORD pid = 0;
    FILETIME started{};  // GetProcessTimes' creation time
};

bool sameStart(const FILETIME& a, const FILETIME& b);

// A handle to process pid that can be asked about it (its times, its token,
// its bitness) and, with extra, more (SYNCHRONIZE to see it end): with
// PROCESS_QUERY_INFORMATION where allowed, else (Windows Vista and later, a
// process of more rights) PROCESS_QUERY_LIMITED_INFORMATION. Empty when
// neither is allowed or there is no such process; GetLastError tells which.
UniqueKernelHandle openToQuery(DWORD pid, DWORD extra = 0);

// This process's identity; started is zero when it could not be read.
ProcessIdentity ownIdentity();

// Whether the run named still goes on: a process with that id and that
// creation time that has not ended. One that cannot be looked at counts as
// going on, so nothing is taken from it.
bool stillRuns(const ProcessIdentity& identity);

// Whether any process with that id exists (or cannot be looked at, as stillRuns counts it).
bool processExists(DWORD pid);

}  // namespace tintwell::platform::win32
