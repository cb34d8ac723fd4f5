// The hook table shared by SubclassHook, the hook DLL in the chat client and the test driver: its
// layout, the reports the DLL sends, the answers it gets back, their names, and the reading side
// of the slot protocol (the writing side is hook_table_writer.h, which the DLL does not link).
//
// The table is a named file mapping in the session's local namespace, one per
// user and layout ("Local\TintwellHookTable-", kLayoutVersion, "-" and the
// user's SID string), made and checked as user_memory.h says. SubclassHook
// makes it and claims slots in it; the DLL, loaded into the chat client by
// SetWindowsHookEx, opens it read-only when it first sees an Enter key.
//
// A slot belongs to one SubclassHook. It names its owner by process id and
// creation time, the receiving window in the owner's process, the window it
// watches in the client and a random token. The DLL copies the token into
// every report; the receiver takes a report only when the token is its own.
//
// The answer to a report travels back through the slot owner's answer area: a
// named file mapping of its own per slot and owner, written by the owner
// alone and read by the DLL (answerName). It says which report it answers.
//
// Every field has a fixed width and nothing holds a pointer, so 32- and 64-bit
// programs share them; window handles are kept as their 32-bit values.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "platform/refusal.h"
#include "platform/subclass_hook.h"
#include "platform/win32/conversions.h"
#include "platform/win32/shared_record.h"
#include "platform/win32/user_memory.h"

namespace tintwell::platform::win32::hookdll {

using platform::Refusal;
using platform::refusalName;

// Slots in the table: three per program, room for a few programs.
inline constexpr int kSlotCount = 16;

// Words of the random token of a slot (128 bits).
inline constexpr int kTokenWords = 4;

// One slot. The slot protocol:
// - A writer (claim, release) rewrites it as a shared record
//   (shared_record.h): state from even to writingState(its process id), the
//   fields, state to the next even value.
// - A claim writes ownerStart before ownerPid; a release clears ownerPid
//   first. So a slot whose ownerPid names its writer holds that writer's whole
//   identity: read ownerPid first, then ownerStart (takeBack does).
// - A reader copies the fields between two reads of one even state (readSlot).
// - A slot left odd by a writer that has ended is taken back like one whose
//   owner has ended.
// - watched is set by the owner alone, without the state.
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
inline constexpr LONG kLayoutVersion = 3;

struct Table {
    // Written once by the first program to open the table, the same values by every program.
    volatile LONG magic;      // kTableMagic
    volatile LONG layout;     // kLayoutVersion
    volatile LONG size;       // sizeof(Table)
    volatile LONG slotCount;  // kSlotCount
    Slot slots[kSlotCount];
};

// The layout is part of the names: a program reading the table, a report or
// an answer at other offsets must change kLayoutVersion (and so the names).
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
// process, thread and sequence (the DLL's count of its reports) with sentAt
// name the report; its answer carries them back.
struct Report {
    std::int32_t slot;
    std::int32_t wnd;  // the watched window
    std::int32_t msg;  // WM_KEYDOWN or WM_CHAR
    std::int32_t wp;   // 13
    std::int32_t lp;
    std::uint32_t token[kTokenWords];  // the slot's token
    std::uint32_t sentAt;              // GetTickCount when sent
    std::uint32_t process;             // the reporting process and thread
    std::uint32_t thread;
    std::uint32_t sequence;
};
static_assert(offsetof(Report, token) == 20);
static_assert(offsetof(Report, sentAt) == 36);
static_assert(offsetof(Report, sequence) == 48);
static_assert(sizeof(Report) == 52);

// What the receiver's window procedure returns for a report: dropped (0), or
// handled without an answer (1), or handled with an answer in the slot's
// answer area (kAnswered).
inline constexpr LRESULT kAnswered = 2;

// Whether a message is an Enter key, the only one reported: WM_KEYDOWN with
// VK_RETURN or WM_CHAR 13 (a typed Enter gives both).
inline bool isEnterKey(UINT message, WPARAM wParam) {
    return (message == WM_KEYDOWN || message == WM_CHAR) && wParam == WPARAM{kEnterKey};
}

// COPYDATASTRUCT::dwData of a report ("TWHK").
inline constexpr ULONG_PTR kReportTag = 0x5457484B;

// Steps an answer holds, at most.
inline constexpr int kMostSteps = 8;

// One edit of an answer (platform::BoxEdit): kSetText gives window the text
// text[offset, offset + length) as its whole text; kPress presses window
// (button down, then up).
struct AnswerStep {
    LONG kind;  // kSetText or kPress
    LONG window;
    LONG offset;
    LONG length;
};
inline constexpr LONG kSetTextStep = 1;
inline constexpr LONG kPressStep = 2;

// The answer area of one slot and owner. Written by the owner's receiver
// alone, seqlock-wise: state goes odd, the fields are written, state goes to
// the next even value; a reader copies between two reads of one even state
// (readAnswer). It holds the answer to the report named by process, thread,
// sequence and sentAt.
struct Answer {
    volatile LONG state;
    volatile LONG process;
    volatile LONG thread;
    volatile LONG sequence;
    volatile LONG sentAt;
    volatile LONG steps;  // used entries of step
    volatile LONG bytes;  // used bytes of text
    volatile LONG reserved;
    AnswerStep step[kMostSteps];
    char text[kMostAnswerBytes];
};
static_assert(offsetof(Answer, step) == 32);
static_assert(offsetof(Answer, text) == 32 + kMostSteps * sizeof(AnswerStep));

// Name of the table for a user: "Local\TintwellHookTable-", kLayoutVersion in
// decimal, "-", then the user's SID string.
inline constexpr wchar_t kTableNamePrefix[] = L"Local\\TintwellHookTable-";
bool tableName(PSID user, wchar_t (&name)[kSharedNameSize]);

// Name of the answer area of slot for its owner: "Local\TintwellHookAnswer-",
// kLayoutVersion, "-", the slot, "-", the owner's process id, "-", its
// creation time (16 hexadecimal digits), "-", then the user's SID string.
inline constexpr wchar_t kAnswerNamePrefix[] = L"Local\\TintwellHookAnswer-";
bool answerName(PSID user, int slot, DWORD ownerPid, const FILETIME& ownerStart,
                wchar_t (&name)[kSharedNameSize]);

// Whether a view of the table holds this layout.
bool expectedLayout(const Table& table);

// The user's existing table, read-only, when it passes user_memory.h's checks
// and holds this layout. On success memory must go to closeShared.
Refusal openTableForReading(SharedMemory& memory);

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

// The report an answer is for.
struct ReportName {
    std::uint32_t process;
    std::uint32_t thread;
    std::uint32_t sequence;
    std::uint32_t sentAt;
};

// An answer as the DLL makes it: its steps, and its text in memory of its own
// (LocalAlloc, freed by the destructor; no runtime needed).
class AnswerCopy {
public:
    AnswerCopy() = default;
    ~AnswerCopy();
    AnswerCopy(const AnswerCopy&) = delete;
    AnswerCopy& operator=(const AnswerCopy&) = delete;

    int steps = 0;
    AnswerStep step[kMostSteps] = {};
    char* text = nullptr;  // bytes of text, and a zero after each step's text
    LONG bytes = 0;
};

// Copies the answer to the report named, checked: false while the owner is
// writing the area (or did so meanwhile), when it answers another report, or
// when its steps are not whole within it (a step of an unknown kind, a text
// beyond the used bytes).
bool readAnswer(const Answer& answer, const ReportName& report, AnswerCopy& copy);

}  // namespace tintwell::platform::win32::hookdll
