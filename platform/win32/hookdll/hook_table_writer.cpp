// The writing side of the hook table's protocol (see hook_table_writer.h).
#include "platform/win32/hookdll/hook_table_writer.h"

#include <cstring>

namespace tintwell::platform::win32::hookdll {
namespace {

// Whether a slot may be taken: free, or its owner ended, or (odd state) its
// writer ended while rewriting it. ownerPid is read before ownerStart (the
// order they are written in reverse, see Slot): a writer named by ownerPid has
// its whole identity there; one that ended before writing ownerPid is known
// by its id alone, and a process that reuses the id keeps the slot until it
// ends.
bool takeable(const Table& table, int n, LONG state) {
    if ((state & 1) == 0) {
        SlotCopy copy{};
        return readSlot(table, n, copy) &&
               (copy.ownerPid == 0 || !stillRuns({copy.ownerPid, copy.ownerStart}));
    }
    const Slot& slot = table.slots[n];
    const DWORD writer = writerOf(state);
    const DWORD named = static_cast<DWORD>(slot.ownerPid);
    MemoryBarrier();
    if (named != writer) {
        return !processExists(writer);
    }
    const FILETIME start{static_cast<DWORD>(slot.ownerStartLow),
                         static_cast<DWORD>(slot.ownerStartHigh)};
    return !stillRuns({writer, start});
}

// Moves slot from the state expected to the owner's writing state; false when
// it changed meanwhile.
bool beginRewrite(Slot& slot, const ProcessIdentity& owner, LONG expected) {
    return InterlockedCompareExchange(&slot.state, writingState(owner.pid), expected) == expected;
}

}  // namespace

Refusal openTableForWriting(SharedMemory& memory) {
    const CurrentUser user;
    wchar_t name[kSharedNameSize];
    memory = SharedMemory{};
    if (!tableName(user.sid(), name)) {
        return Refusal::kCannotMake;
    }
    const Refusal refusal = createShared(name, sizeof(Table), LowerLevels::kShut, memory);
    if (refusal != Refusal::kNone) {
        return refusal;
    }
    if (!memory.writable) {
        closeShared(memory);
        return Refusal::kHigherIntegrity;
    }
    auto* table = static_cast<Table*>(memory.view);
    // A new table is all zeros; every program writes the same header.
    InterlockedCompareExchange(&table->magic, kTableMagic, 0);
    InterlockedCompareExchange(&table->layout, kLayoutVersion, 0);
    InterlockedCompareExchange(&table->size, static_cast<LONG>(sizeof(Table)), 0);
    InterlockedCompareExchange(&table->slotCount, kSlotCount, 0);
    if (!expectedLayout(*table)) {
        closeShared(memory);
        return Refusal::kWrongLayout;
    }
    return Refusal::kNone;
}

int claimSlot(Table& table, const ProcessIdentity& owner, HWND receiver, const Token& token) {
    for (int n = 0; n < kSlotCount; ++n) {
        Slot& slot = table.slots[n];
        // The exchange below fails if the slot changed after state was read.
        const LONG state = slot.state;
        if (!takeable(table, n, state) || !beginRewrite(slot, owner, state)) {
            continue;  // taken, or another program took it first
        }
        slot.ownerPid = 0;
        slot.ownerStartLow = static_cast<LONG>(owner.started.dwLowDateTime);
        slot.ownerStartHigh = static_cast<LONG>(owner.started.dwHighDateTime);
        MemoryBarrier();
        slot.ownerPid = static_cast<LONG>(owner.pid);
        slot.receiver = handleValue(receiver);
        slot.watched = 0;
        for (int word = 0; word < kTokenWords; ++word) {
            slot.token[word] = static_cast<LONG>(token[static_cast<std::size_t>(word)]);
        }
        InterlockedExchange(&slot.state, settledAfter(state));
        return n;
    }
    return -1;
}

bool ownsSlot(const Table& table, int slot, const ProcessIdentity& owner) {
    if (slot < 0 || slot >= kSlotCount) {
        return false;
    }
    const Slot& s = table.slots[slot];
    return s.ownerPid == static_cast<LONG>(owner.pid) &&
           s.ownerStartLow == static_cast<LONG>(owner.started.dwLowDateTime) &&
           s.ownerStartHigh == static_cast<LONG>(owner.started.dwHighDateTime);
}

void watch(Table& table, int slot, const ProcessIdentity& owner, HWND window) {
    if (ownsSlot(table, slot, owner)) {
        InterlockedExchange(&table.slots[slot].watched, handleValue(window));
    }
}

void releaseSlot(Table& table, int slot, const ProcessIdentity& owner) {
    if (!ownsSlot(table, slot, owner)) {
        return;
    }
    Slot& s = table.slots[slot];
    const LONG state = s.state;
    if ((state & 1) != 0 || !beginRewrite(s, owner, state)) {
        return;
    }
    s.ownerPid = 0;
    MemoryBarrier();
    s.watched = 0;
    s.receiver = 0;
    for (volatile LONG& word : s.token) {
        word = 0;
    }
    s.ownerStartLow = 0;
    s.ownerStartHigh = 0;
    InterlockedExchange(&s.state, settledAfter(state));
}

Refusal openAnswerForWriting(int slot, const ProcessIdentity& owner, SharedMemory& memory) {
    const CurrentUser user;
    wchar_t name[kSharedNameSize];
    memory = SharedMemory{};
    if (!answerName(user.sid(), slot, owner.pid, owner.started, name)) {
        return Refusal::kCannotMake;
    }
    const Refusal refusal = createShared(name, sizeof(Answer), LowerLevels::kShut, memory);
    if (refusal == Refusal::kNone && !memory.writable) {
        closeShared(memory);
        return Refusal::kHigherIntegrity;
    }
    return refusal;
}

bool writeAnswer(Answer& answer, const ReportName& report, const platform::BoxEdits& edits) {
    if (edits.empty() || edits.size() > static_cast<std::size_t>(kMostSteps)) {
        return false;
    }
    std::size_t bytes = 0;
    for (const platform::BoxEdit& edit : edits) {
        if (edit.text.find('\0') != std::string::npos) {
            return false;
        }
        bytes += edit.text.size();
    }
    if (bytes > kMostAnswerBytes) {
        return false;
    }
    InterlockedIncrement(&answer.state);  // odd: being written
    answer.process = static_cast<LONG>(report.process);
    answer.thread = static_cast<LONG>(report.thread);
    answer.sequence = static_cast<LONG>(report.sequence);
    answer.sentAt = static_cast<LONG>(report.sentAt);
    LONG at = 0;
    for (std::size_t n = 0; n < edits.size(); ++n) {
        const platform::BoxEdit& edit = edits[n];
        AnswerStep& step = answer.step[n];
        step.kind = edit.kind == platform::BoxEdit::Kind::kSetText ? kSetTextStep : kPressStep;
        step.window = static_cast<LONG>(edit.window);
        step.offset = at;
        step.length = static_cast<LONG>(edit.text.size());
        std::memcpy(answer.text + at, edit.text.data(), edit.text.size());
        at += step.length;
    }
    answer.steps = static_cast<LONG>(edits.size());
    answer.bytes = at;
    InterlockedIncrement(&answer.state);  // even: settled
    return true;
}

}  // namespace tintwell::platform::win32::hookdll
