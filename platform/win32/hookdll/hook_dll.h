// What the hook DLL and the process that installs its hooks agree on: exports, report format.
//
// The DLL holds a small table of slots in a section shared by every process
// that loads it. A slot belongs to one SubclassHook of the installing process
// and names two windows: the watched window (in the chat client) and the
// receiving window (in the installing process). Each slot has its own hook
// procedure, so three hooks on one client thread each know which slot they
// serve and report every message exactly once, to their own receiver.
#pragma once

#include <windows.h>

#include <cstdint>

namespace tintwell::platform::win32::hookdll {

// Slots in the shared table: three per program, room for a few programs.
inline constexpr int kSlotCount = 16;

// COPYDATASTRUCT::dwData of a report ("TWHK").
inline constexpr ULONG_PTR kReportTag = 0x5457484B;

// How long the client's thread waits for the receiver to handle one report,
// in milliseconds. It covers the whole pipeline the report starts in the
// receiving program (reading and rewriting the box, a fade, an Instant
// Message send with its 0.2 s pause). A receiver that is hung or gone costs
// the client at most this long per reported message.
inline constexpr UINT kReportTimeoutMs = 3000;

// One reported message, sent as the data of WM_COPYDATA. Window handles
// travel as their 32-bit values.
struct Report {
    std::int32_t slot;
    std::int32_t wnd;
    std::int32_t msg;
    std::int32_t wp;
    std::int32_t lp;
};

// Exported functions, looked up by these names with GetProcAddress.
// Claims a free slot for a receiving window; -1 when the table is full.
using ClaimFn = int (*)(HWND receiver);
inline constexpr const char kClaimName[] = "tintwellHookClaim";
// The hook procedure of a slot, for SetWindowsHookEx(WH_GETMESSAGE); null for a bad slot.
using ProcFn = HOOKPROC (*)(int slot);
inline constexpr const char kProcName[] = "tintwellHookProc";
// Sets the window whose messages the slot reports; null reports nothing.
using WatchFn = void (*)(int slot, HWND watched);
inline constexpr const char kWatchName[] = "tintwellHookWatch";
// Gives the slot back; it reports nothing from then on.
using ReleaseFn = void (*)(int slot);
inline constexpr const char kReleaseName[] = "tintwellHookRelease";

// The DLL's file name; the program looks for it beside its own executable.
inline constexpr const wchar_t kDllFileName[] = L"tintwell-hook.dll";

}  // namespace tintwell::platform::win32::hookdll
