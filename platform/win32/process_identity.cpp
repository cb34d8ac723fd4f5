// Who a process is (see process_identity.h).
#include "platform/win32/process_identity.h"

namespace tintwell::platform::win32 {
namespace {

bool creationTime(HANDLE process, FILETIME& created) {
    FILETIME exited{}, kernel{}, user{};
    return GetProcessTimes(process, &created, &exited, &kernel, &user) != 0;
}

}  // namespace

bool sameStart(const FILETIME& a, const FILETIME& b) {
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

UniqueKernelHandle openToQuery(DWORD pid, DWORD extra) {
    UniqueKernelHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | extra, FALSE, pid));
    if (!process && GetLastError() == ERROR_ACCESS_DENIED) {
        // Windows Vista and later: enough for the times, the token and the
        // bitness of a process with more rights. Windows XP refuses the flag.
        process.reset(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | extra, FALSE, pid));
        if (!process && GetLastError() == ERROR_INVALID_PARAMETER) {
            SetLastError(ERROR_ACCESS_DENIED);
        }
    }
    return process;
}

ProcessIdentity ownIdentity() {
    ProcessIdentity identity;
    identity.pid = GetCurrentProcessId();
    if (!creationTime(GetCurrentProcess(), identity.started)) {
        identity.started = FILETIME{};
    }
    return identity;
}

bool stillRuns(const ProcessIdentity& identity) {
    const UniqueKernelHandle process = openToQuery(identity.pid, SYNCHRONIZE);
    if (!process) {
        return GetLastError() == ERROR_ACCESS_DENIED;
    }
    FILETIME created{};
    if (!creationTime(process.get(), created)) {
        return true;
    }
    return sameStart(created, identity.started) &&
           WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

bool processExists(DWORD pid) {
    const UniqueKernelHandle process(OpenProcess(SYNCHRONIZE, FALSE, pid));
    if (!process) {
        return GetLastError() == ERROR_ACCESS_DENIED;
    }
    return WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

}  // namespace tintwell::platform::win32
