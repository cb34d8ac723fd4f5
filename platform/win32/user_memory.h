// Named shared memory only this user may open: the user, the integrity levels, the names, the
// security Tintwell makes such memory with and the checks an existing one must pass.
//
// Tintwell's programs meet through named file mappings in the session's local
// namespace (the hook table and its answers, the marker of the running
// Tintwell). Whoever makes one makes it owned by the user, with a protected
// DACL that allows the user alone and, where Windows has integrity levels
// (Vista and later), a mandatory label at the maker's own level (capped at
// high) that keeps programs of lower levels from writing it (and, unless the
// maker lets them, from reading it). A mapping of that name that exists
// already is used only when it is the user's own at a level not below the
// caller's (trustOf) and plain shared memory of the size wanted
// (viewOfMemory); anything else holding the name is refused, with the reason.
//
// Linked into the hook DLL too, so it uses no C++ runtime.
#pragma once

#include <windows.h>

#include "platform/refusal.h"

namespace tintwell::platform::win32 {

// Room for a shared object's name, its terminating zero included.
inline constexpr int kSharedNameSize = 256;

// The user this process runs as, from its token.
class CurrentUser {
public:
    // Reads the process token; sid() is null when that failed.
    CurrentUser();
    PSID sid() const { return sid_; }

private:
    alignas(TOKEN_USER) unsigned char buffer_[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE] = {};
    PSID sid_ = nullptr;
};

// The integrity level of a token (a mandatory label's RID, such as
// SECURITY_MANDATORY_MEDIUM_RID); 0 where Windows has none (Windows XP) or
// it cannot be read. The token needs TOKEN_QUERY.
DWORD integrityLevelOf(HANDLE token);
// This process's integrity level, as integrityLevelOf.
DWORD ownIntegrityLevel();

// Appends text at name[at]; false when it does not fit (name then holds a cut text).
bool appendText(wchar_t* name, int size, int& at, const wchar_t* text);
// Appends value in decimal, or in hexadecimal with eight digits.
bool appendNumber(wchar_t* name, int size, int& at, ULONG value, bool hex = false);

// A shared object's name for the user: prefix, then the user's SID string;
// false when it cannot be written out or does not fit.
bool sharedName(const wchar_t* prefix, PSID user, wchar_t (&name)[kSharedNameSize]);

// Who of lower integrity levels may read a shared object (none may write it).
enum class LowerLevels {
    kShut,     // neither read nor write (the hook table and its answers)
    kMayRead,  // may read (the marker, so that a start without rights finds an elevated Tintwell)
};

// Whether an object with this security descriptor is the user's own: owned by
// the user, with a DACL of allowing entries for the user alone and, where
// ownLevel is not 0 (Windows Vista and later), an integrity label not below
// ownLevel. Label entries that only pass on to children (inherit-only) do not
// count; more than one that counts is refused; a label that does not keep
// lower levels from writing counts as none would, at the lowest level; an
// object without a label counts as medium, as Windows counts it. kNone when
// trusted; level, when given, gets the label's level (0 on Windows XP).
Refusal trustOf(PSECURITY_DESCRIPTOR descriptor, PSID user, DWORD ownLevel, DWORD* level = nullptr);

// trustOf for an open object's own security descriptor. The handle needs READ_CONTROL.
Refusal trustOfObject(HANDLE object, PSID user, DWORD ownLevel, DWORD* level = nullptr);

// Whether a mapped view is plain shared memory of at least size bytes:
// committed, MEM_MAPPED, and backed by the paging file rather than a file.
// Reading a reserve-only view would fault; a file's content is not ours.
Refusal viewOfMemory(const volatile void* view, SIZE_T size);

// An open named shared memory: its mapping and its view, and what was found.
struct SharedMemory {
    HANDLE mapping = nullptr;
    void* view = nullptr;
    bool existed = false;   // the name was taken before (made by someone else)
    bool writable = false;  // the view may be written
    DWORD level = 0;        // the object's integrity level (0 on Windows XP)
};

// Opens the user's named shared memory of that size for writing: made with
// the security above when the name is free, else the existing one when it
// passes trustOfObject and viewOfMemory. An existing one made at a higher
// level than this process's, which this process may read but not write, is
// opened read-only when lower levels may read it (memory.writable false,
// memory.level its level), and refused as kHigherIntegrity otherwise.
// On success (kNone) memory must go to closeShared; on refusal it is empty.
Refusal createShared(const wchar_t* name, DWORD size, LowerLevels lower, SharedMemory& memory);

// Opens the user's existing named shared memory of that size read-only, when
// it passes the same checks.
Refusal openShared(const wchar_t* name, DWORD size, SharedMemory& memory);

// Unmaps the view and closes the mapping; memory is empty afterwards.
void closeShared(SharedMemory& memory);

// A SharedMemory that is closed when this ends.
class ScopedSharedMemory {
public:
    ScopedSharedMemory() = default;
    ~ScopedSharedMemory() { closeShared(memory); }
    ScopedSharedMemory(const ScopedSharedMemory&) = delete;
    ScopedSharedMemory& operator=(const ScopedSharedMemory&) = delete;

    SharedMemory memory;
};

}  // namespace tintwell::platform::win32
