// What the hook DLL and the program that installs its hooks agree on: its export, its file name,
// the report timeout.
//
// The DLL holds one hook procedure per slot of the shared table
// (shared_table.h), so three hooks on one client thread each know which slot
// they serve and report every message exactly once, to their own receiver.
// The DLL only reads the table; the installing program claims and sets slots.
#pragma once

#include <windows.h>

#include "platform/win32/hookdll/shared_table.h"

namespace tintwell::platform::win32::hookdll {

// How long the client's thread waits for the receiver to handle one report,
// in milliseconds. It covers the whole pipeline the report starts in the
// receiving program (reading and rewriting the box, a fade, an Instant
// Message send with its 0.2 s pause). A receiver that is hung or gone costs
// the client at most this long per reported message.
inline constexpr UINT kReportTimeoutMs = 3000;

// The hook procedure of a slot, for SetWindowsHookEx(WH_GETMESSAGE); null for
// a bad slot. Exported under this name, looked up with GetProcAddress.
using ProcFn = HOOKPROC (*)(int slot);
inline constexpr const char kProcName[] = "tintwellHookProc";

// A message the receiver posts to the reported window while it handles a
// report: wParam 1 when it has taken the window's line out (emptied the
// window, the line not written back yet), 0 when it has put a line back;
// lParam the report's sentAt. When the report's handling ends (in time or
// not) with the line out and the window empty, the DLL puts back the text the
// window held when the report left, so the key goes on with the line as
// typed. Registered under this name (RegisterWindowMessageW) by both sides.
inline constexpr const wchar_t kLineOutMessageName[] = L"TintwellHookLineOut";

// The DLL's file name; the program looks for it beside its own executable.
inline constexpr const wchar_t kDllFileName[] = L"tintwell-hook.dll";

}  // namespace tintwell::platform::win32::hookdll
