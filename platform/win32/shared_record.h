// A record in shared memory that one program at a time rewrites: the state word of the hook
// table's slots and of the marker of the running Tintwell.
//
// The state is even while the record is settled. A writer moves it from an
// even value to writingState(its process id) with a compare-exchange (so two
// writers never meet), rewrites the fields, then moves it to settledAfter of
// the value it began from. A reader copies the fields between two reads of
// one even state. A record left odd names its writer, so a writer that ended
// mid-rewrite can be told from one still at work.
#pragma once

#include <windows.h>

namespace tintwell::platform::win32 {

// The odd state of a record that process pid is rewriting, and its writer.
inline LONG writingState(DWORD pid) {
    return static_cast<LONG>((static_cast<ULONG>(pid) << 1) | 1u);
}
inline DWORD writerOf(LONG state) { return static_cast<ULONG>(state) >> 1; }

// The even state after a rewrite that began at state: the next even value
// (from an even state two on, so readers see the change; from an odd one left
// by a writer that ended, one on).
inline LONG settledAfter(LONG state) {
    return static_cast<LONG>((static_cast<ULONG>(state) | 1u) + 1u);
}

}  // namespace tintwell::platform::win32
