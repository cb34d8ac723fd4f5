// What the hook DLL and the program that installs its hooks agree on: its export, its file name,
// the report timeout.
//
// The DLL holds one hook procedure per slot of the hook table (hook_table.h),
// so three hooks on one client thread each know which slot they serve and
// report every message exactly once, to their own receiver. The DLL only
// reads the table and the answers; the installing program claims and sets
// slots and writes the answers.
#pragma once

#include <windows.h>

#include "platform/subclass_hook.h"
#include "platform/win32/hookdll/hook_table.h"

namespace tintwell::platform::win32::hookdll {

// How long the client's thread waits for the receiver to answer one report, in
// milliseconds (platform::kReportWait). It covers the whole pipeline the
// report starts in the receiving program (reading the box, a fade, an Instant
// Message send with its 0.2 s pause). A receiver that is hung or gone costs
// the client at most this long per Enter.
inline constexpr UINT kReportTimeoutMs = static_cast<UINT>(platform::kReportWait * 1000);

// The hook procedure of a slot, for SetWindowsHookEx(WH_GETMESSAGE); null for
// a bad slot. Exported under this name, looked up with GetProcAddress.
using ProcFn = HOOKPROC (*)(int slot);
inline constexpr const char kProcName[] = "tintwellHookProc";

// The DLL's file name; the program looks for it beside its own executable.
inline constexpr const wchar_t kDllFileName[] = L"tintwell-hook.dll";

}  // namespace tintwell::platform::win32::hookdll
