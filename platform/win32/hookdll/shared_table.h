// The hook table shared by SubclassHook, the hook DLL in the chat client and the test driver: its
// layout in the file mapping, the report the DLL sends, the mapping's name and the checks on it.
//
// The table is a named file mapping in the session's local namespace, one per
// user and layout ("Local\TintwellHookTable-", kLayoutVersion, "-" and the
// user's SID string). SubclassHook creates it, owned by the user, open to the
// user alone and (Windows Vista and later) labelled medium integrity
// (kSharedSecurity, kSharedLabel), and claims slots in it; the DLL, loaded into the chat
// client by SetWindowsHookEx, opens it read-only when it first sees an Enter
// key. Whoever opens a mapping of that name that already exists trusts it only
// when its security passes trustOf and its view passes viewOfMemory; a name
// held by another kind of object is refused.
//
// A slot belongs to one SubclassHook. It names its owner by process id and
// creation time, the receiving window in the owner's process, the window it
// watches in the client and a random token. The DLL copies the token into
// every report; the receiver takes a report only when the token is its own.
//
// Every field has a fixed width and the table holds no pointers, so 32- and
// 64-bit programs share it; window handles are kept as their 32-bit values.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "platform/refusal.h"
#include "platform/subclass_hook.h"
#include "platform/win32/conversions.h"

namespace tintwell::platform::win32::hookdll {

using platform::Refusal;
using platform::refusalName;

// Slots in the table: three per program, room for a few programs.
inline constexpr int kSlotCount = 16;

// Words of the random token of a slot (128 bits).
inline constexpr int kTokenWords = 4;

// One slot. A program rewrites its fields (claim, release) only after moving
// state from an even value to writingState(its process id) with a
// compare-exchange, and moves it on to the next even value when done;
// readers copy the fields between two reads of an equal even state (see
// readSlot). A claim writes ownerStart before ownerPid and a release clears
// ownerPid first, so a slot whose ownerPid names its writer holds that
// writer's whole identity. A slot left odd by a writer that died is taken back
// like one whose owner ended. watched is set by the owner alone, without the
// state.
struct Slot {
    volatile LONG state;           // even: settled; odd: being rewritten (writingState)
    volatile LONG ownerPid;        // owning process, 0 when the slot is free
    volatile LONG ownerStartLow;   // the owner's creation time (GetProcessTimes),
    volatile LONG ownerStartHigh;  //   as a FILETIME
    volatile LONG receiver;        // receiving window in the owner's process
    volatile LONG watched;         // window whose Enter key is reported, 0 for none
    volatile LONG token[kTokenWords];
};

inline constexpr LONG kTableMagic = 0x54485754;  // "TWHT"
inline constexpr LONG kLayoutVersion = 2;

// The odd state of a slot that process pid is rewriting, and its writer.
inline LONG writingState(DWORD pid) {
    return static_cast<LONG>((static_cast<ULONG>(pid) << 1) | 1u);
}
inline DWORD writerOf(LONG state) { return static_cast<ULONG>(state) >> 1; }

struct Table {
    // Written once by the first program to open the table, the same values by every program.
    volatile LONG magic;      // kTableMagic
    volatile LONG layout;     // kLayoutVersion
    volatile LONG size;       // sizeof(Table)
    volatile LONG slotCount;  // kSlotCount
    Slot slots[kSlotCount];
};

// The layout is part of the table's name: a program reading it at other
// offsets must change kLayoutVersion (and so the name).
static_assert(sizeof(LONG) == 4);
static_assert(offsetof(Slot, state) == 0);
static_assert(offsetof(Slot, ownerPid) == 4);
static_assert(offsetof(Slot, ownerStartLow) == 8);
static_assert(offsetof(Slot, ownerStartHigh) == 12);
static_assert(offsetof(Slot, receiver) == 16);
static_assert(offsetof(Slot, watched) == 20);
static_assert(offsetof(Slot, token) == 24);
static_assert(sizeof(Slot) == 40);
static_assert(offsetof(Table, slots) == 16);
static_assert(sizeof(Table) == 16 + kSlotCount * sizeof(Slot));

// A window handle as the table keeps it: its 32 significant bits (conversions.h).
inline LONG handleValue(HWND window) { return static_cast<LONG>(toWindowHandle(window)); }
inline HWND handleFromValue(LONG value) { return toHwnd(static_cast<WindowHandle>(value)); }

// One reported message, sent by the DLL as the data of WM_COPYDATA
// (COPYDATASTRUCT::dwData kReportTag). sentAt is GetTickCount just before the
// DLL sent it, from when the client waits at most kReportTimeoutMs (hook_dll.h).
// The tick count is the same for every process of the machine; compare two
// with an unsigned difference, which survives its wrap after 49.7 days.
struct Report {
    std::int32_t slot;
    std::int32_t wnd;  // the watched window
    std::int32_t msg;  // WM_KEYDOWN or WM_CHAR
    std::int32_t wp;   // 13
    std::int32_t lp;
    std::uint32_t token[kTokenWords];  // the slot's token
    std::uint32_t sentAt;              // GetTickCount when sent
};
static_assert(offsetof(Report, token) == 20);
static_assert(offsetof(Report, sentAt) == 36);
static_assert(sizeof(Report) == 40);

// Whether a message is an Enter key, the only one reported: WM_KEYDOWN with
// VK_RETURN or WM_CHAR 13 (a typed Enter gives both).
inline bool isEnterKey(UINT message, WPARAM wParam) {
    return (message == WM_KEYDOWN || message == WM_CHAR) && wParam == WPARAM{kEnterKey};
}

// COPYDATASTRUCT::dwData of a report ("TWHK").
inline constexpr ULONG_PTR kReportTag = 0x5457484B;

// Name of the table for a user: this prefix, kLayoutVersion in decimal, "-",
// then the user's SID string.
inline constexpr wchar_t kTableNamePrefix[] = L"Local\\TintwellHookTable-";
// Room for a name: a prefix and the longest SID string.
inline constexpr int kTableNameSize = 256;

// The security descriptor (SDDL) of every named object Tintwell shares, with
// the user's SID string for each %s: owned by the user, with a protected DACL
// that allows the user alone; where Windows has integrity levels, also a
// medium mandatory label that keeps lower levels from writing or reading it.
inline constexpr wchar_t kSharedSecurity[] = L"O:%sD:P(A;;GA;;;%s)";
inline constexpr wchar_t kSharedLabel[] = L"S:(ML;;NWNR;;;ME)";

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

// This process's integrity level (a mandatory label's RID, such as
// SECURITY_MANDATORY_MEDIUM_RID); 0 where Windows has none (Windows XP).
DWORD ownIntegrityLevel();

// The table's name for the user; false when the SID cannot be written out.
bool tableName(PSID user, wchar_t (&name)[kTableNameSize]);

// A shared object's name for the user: prefix, then the user's SID string;
// false when it cannot be written out or does not fit.
bool sharedName(const wchar_t* prefix, PSID user, wchar_t (&name)[kTableNameSize]);

// Whether an object with this security descriptor is the user's own: owned by
// the user, with a DACL of allowing entries for the user alone and, where
// ownLevel is not 0 (Windows Vista and later), an integrity label not below
// ownLevel counted at most medium (the level shared objects are made with, so
// that a medium client can read what an elevated Tintwell made). An object
// without a label counts as medium, as Windows counts it. kNone when trusted.
Refusal trustOf(PSECURITY_DESCRIPTOR descriptor, PSID user, DWORD ownLevel);

// trustOf for an open object's own security descriptor. The handle needs READ_CONTROL.
Refusal trustOfObject(HANDLE object, PSID user, DWORD ownLevel);

// Whether a mapped view is plain shared memory of at least size bytes:
// committed, MEM_MAPPED, and backed by the paging file rather than a file.
// Reading a reserve-only view would fault; a file's content is not ours.
Refusal viewOfMemory(const volatile void* view, SIZE_T size);

// Opens the user's named shared memory of that size: created (with
// kSharedSecurity, and kSharedLabel where ownIntegrityLevel is not 0) when create is set and the
// name is free, else the existing one when it passes trustOfObject and viewOfMemory. The view is
// writable when create is set, else read-only. On success (kNone) mapping and view must go to
// closeTable; on refusal both are null. existed tells whether the name was taken before.
Refusal openShared(const wchar_t* name, DWORD size, bool create, HANDLE& mapping, void*& view,
                   bool* existed = nullptr);

// Whether a view of the table holds this layout.
bool expectedLayout(const Table& table);

// Opens the user's existing table read-only when it passes the checks above
// and holds this layout. On success mapping and view must go to closeTable.
Refusal openTableForReading(HANDLE& mapping, const Table*& view);
void closeTable(HANDLE mapping, const volatile void* view);

// A slot's fields as one consistent copy.
struct SlotCopy {
    DWORD ownerPid;
    FILETIME ownerStart;
    LONG receiver;
    LONG watched;
    std::uint32_t token[kTokenWords];
};

// Copies a slot; false while a program is rewriting it (or did so meanwhile).
bool readSlot(const Table& table, int slot, SlotCopy& copy);

}  // namespace tintwell::platform::win32::hookdll
