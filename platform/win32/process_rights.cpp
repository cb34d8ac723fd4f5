// Win32 ProcessRights (see process_rights.h).
#include "platform/win32/process_rights.h"

#include <windows.h>

#include "platform/win32/process_identity.h"
#include "platform/win32/system_library.h"
#include "platform/win32/user_memory.h"

namespace tintwell::platform::win32 {
namespace {

constexpr int kOwnBits = static_cast<int>(sizeof(void*) * 8);

using IsWow64 = BOOL(WINAPI*)(HANDLE, PBOOL);

// IsWow64Process; null on a 32-bit Windows without it (XP before SP2's update).
IsWow64 isWow64Function() {
    return findFunction<IsWow64>(GetModuleHandleW(L"kernel32.dll"), "IsWow64Process");
}

// Whether Windows itself is 32-bit: a 32-bit program that is not under WOW64.
bool windowsIs32Bit() {
    if (kOwnBits == 64) return false;
    const IsWow64 isWow64 = isWow64Function();
    BOOL ownWow64 = FALSE;
    return isWow64 == nullptr || !isWow64(GetCurrentProcess(), &ownWow64) || !ownWow64;
}

}  // namespace

Rights ProcessRights::own() { return Rights{kOwnBits, ownIntegrityLevel()}; }

std::optional<Rights> ProcessRights::of(std::uint32_t pid) {
    const UniqueKernelHandle process = openToQuery(pid);
    if (!process) {
        return std::nullopt;
    }
    Rights rights;
    const IsWow64 isWow64 = isWow64Function();
    BOOL wow64 = FALSE;
    if (windowsIs32Bit()) {
        rights.bits = 32;  // a 32-bit Windows runs 32-bit programs alone
    } else if (isWow64 != nullptr && isWow64(process.get(), &wow64)) {
        rights.bits = wow64 ? 32 : 64;
    }
    HANDLE token = nullptr;
    if (OpenProcessToken(process.get(), TOKEN_QUERY, &token)) {
        const UniqueKernelHandle owned(token);
        rights.level = integrityLevelOf(token);
    } else if (ownIntegrityLevel() != 0) {
        rights.level = kLevelAbove;  // its token is shut to this program: it has more rights
    }
    return rights;
}

}  // namespace tintwell::platform::win32
