// Win32 SubclassHook: claims a slot of the shared table, installs tintwell-hook.dll's procedure for
// it and hands the reports that carry its token to WndMessageX.
#include "platform/win32/subclass_hook.h"

#include <cstring>
#include <string>

#include "platform/win32/conversions.h"
#include "platform/win32/hookdll/hook_dll.h"
#include "platform/win32/program_folder.h"
#include "platform/win32/system_library.h"

namespace tintwell::platform::win32 {
namespace {

using hookdll::handleValue;
using hookdll::Refusal;
using hookdll::Slot;
using hookdll::Table;

// How long, from a report's send time, the handler may act on it: the DLL's
// wait less a margin for the two tick counts' granularity and for a write
// that the client must take before its wait ends.
constexpr DWORD kReportMarginMs = 100;
constexpr DWORD kReportWaitMs = hookdll::kReportTimeoutMs - kReportMarginMs;

// The hook DLL beside the running executable (never from the search path).
UniqueModule loadHookDll() {
    const std::optional<std::wstring> path = besideProgram(hookdll::kDllFileName);
    return UniqueModule(path ? LoadLibraryW(path->c_str()) : nullptr);
}

// Random bytes from RtlGenRandom (advapi32's SystemFunction036, there since
// Windows XP), looked up by name as its documentation advises.
bool randomBytes(void* buffer, ULONG size) {
    using GenRandom = BOOLEAN(WINAPI*)(PVOID, ULONG);
    const auto genRandom =
        findFunction<GenRandom>(GetModuleHandleW(L"advapi32.dll"), "SystemFunction036");
    return genRandom != nullptr && genRandom(buffer, size);
}

bool sameTime(const FILETIME& a, const FILETIME& b) {
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

bool creationTime(HANDLE process, FILETIME& created) {
    FILETIME exited{}, kernel{}, user{};
    return GetProcessTimes(process, &created, &exited, &kernel, &user) != 0;
}

// Whether the process that claimed a slot still runs: a process with that id
// and that creation time that has not ended. A process that cannot be looked
// at counts as running, so its slot is never taken from it.
bool ownerRunning(DWORD pid, const FILETIME& started) {
    UniqueKernelHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | SYNCHRONIZE, FALSE, pid));
    if (!process && GetLastError() == ERROR_ACCESS_DENIED) {
        // Windows Vista and later: enough for GetProcessTimes on an elevated process.
        process.reset(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, pid));
    }
    if (!process) {
        return GetLastError() == ERROR_ACCESS_DENIED;
    }
    FILETIME created{};
    if (!creationTime(process.get(), created)) {
        return true;
    }
    return sameTime(created, started) && WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

// The even state after a rewrite that began at state: the next even value
// (from an even state two on, so readers see the change; from an odd one left
// by a writer that died, one on).
LONG settledAfter(LONG state) { return static_cast<LONG>((static_cast<ULONG>(state) | 1u) + 1u); }

// Whether any process with that id runs (or cannot be looked at, as ownerRunning counts it).
bool processExists(DWORD pid) {
    const UniqueKernelHandle process(OpenProcess(SYNCHRONIZE, FALSE, pid));
    if (!process) {
        return GetLastError() == ERROR_ACCESS_DENIED;
    }
    return WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

// Whether a slot may be taken: free, or its owner ended, or (odd state) its
// writer died while rewriting it. A writer named by ownerPid has its whole
// identity there (see Slot); one that died before writing ownerPid is known
// by its id alone, and a process that reuses the id keeps the slot until it ends.
bool takeable(const Table& table, int n, LONG state) {
    if ((state & 1) == 0) {
        hookdll::SlotCopy copy{};
        return hookdll::readSlot(table, n, copy) &&
               (copy.ownerPid == 0 || !ownerRunning(copy.ownerPid, copy.ownerStart));
    }
    const Slot& slot = table.slots[n];
    const DWORD writer = hookdll::writerOf(state);
    const FILETIME start{static_cast<DWORD>(slot.ownerStartLow),
                         static_cast<DWORD>(slot.ownerStartHigh)};
    return static_cast<DWORD>(slot.ownerPid) == writer ? !ownerRunning(writer, start)
                                                       : !processExists(writer);
}

// Opens the user's table for writing, creating it when it is not there yet
// (owned by the user, open to the user alone). An existing one is used only
// when it passes the same checks as the DLL makes.
Refusal openTableForWriting(HANDLE& mapping, Table*& view) {
    const hookdll::CurrentUser user;
    wchar_t name[hookdll::kTableNameSize];
    void* opened = nullptr;
    view = nullptr;
    if (!hookdll::tableName(user.sid(), name)) {
        return Refusal::kCannotMake;
    }
    const Refusal refusal = hookdll::openShared(name, sizeof(Table), true, mapping, opened);
    if (refusal != Refusal::kNone) {
        return refusal;
    }
    auto* table = static_cast<Table*>(opened);
    // A new table is all zeros; every program writes the same header.
    InterlockedCompareExchange(&table->magic, hookdll::kTableMagic, 0);
    InterlockedCompareExchange(&table->layout, hookdll::kLayoutVersion, 0);
    InterlockedCompareExchange(&table->size, static_cast<LONG>(sizeof(Table)), 0);
    InterlockedCompareExchange(&table->slotCount, hookdll::kSlotCount, 0);
    if (!hookdll::expectedLayout(*table)) {
        hookdll::closeTable(mapping, table);
        mapping = nullptr;
        return Refusal::kWrongLayout;
    }
    view = table;
    return Refusal::kNone;
}

// Claims a slot that is free, whose owner has ended or whose writer died for
// the owner pid and started; -1 when every slot is taken.
int claimSlot(Table& table, DWORD pid, const FILETIME& started, HWND receiver,
              const std::array<std::uint32_t, hookdll::kTokenWords>& token) {
    for (int n = 0; n < hookdll::kSlotCount; ++n) {
        Slot& slot = table.slots[n];
        // The exchange below fails if the slot changed after state was read.
        const LONG state = slot.state;
        if (!takeable(table, n, state) ||
            InterlockedCompareExchange(&slot.state, hookdll::writingState(pid), state) != state) {
            continue;  // taken, or another program took it first
        }
        slot.ownerPid = 0;
        slot.ownerStartLow = static_cast<LONG>(started.dwLowDateTime);
        slot.ownerStartHigh = static_cast<LONG>(started.dwHighDateTime);
        slot.ownerPid = static_cast<LONG>(pid);
        slot.receiver = handleValue(receiver);
        slot.watched = 0;
        for (int word = 0; word < hookdll::kTokenWords; ++word) {
            slot.token[word] = static_cast<LONG>(token[static_cast<std::size_t>(word)]);
        }
        InterlockedExchange(&slot.state, settledAfter(state));
        return n;
    }
    return -1;
}

}  // namespace

int SubclassHook::systemProcessBits(DWORD pid) {
    using IsWow64 = BOOL(WINAPI*)(HANDLE, PBOOL);
    // Missing on 32-bit Windows XP before SP2's update: a 32-bit Windows.
    const auto isWow64 = findFunction<IsWow64>(GetModuleHandleW(L"kernel32.dll"), "IsWow64Process");
    BOOL ownWow64 = FALSE;
    if (isWow64 == nullptr ||
        (sizeof(void*) == 4 && (!isWow64(GetCurrentProcess(), &ownWow64) || !ownWow64))) {
        return sizeof(void*) == 4 ? 32 : 0;  // a 32-bit Windows runs 32-bit programs alone
    }
    UniqueKernelHandle process(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, pid));
    if (!process) {
        // Windows Vista and later: enough for IsWow64Process on an elevated process.
        process.reset(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    }
    BOOL wow64 = FALSE;
    if (!process || !isWow64(process.get(), &wow64)) {
        return 0;
    }
    return wow64 ? 32 : 64;
}

SubclassHook::SubclassHook(ProcessBits processBits) : processBits_(processBits) {
    pid_ = GetCurrentProcessId();
    dll_ = loadHookDll();
    if (!dll_) {
        failure_ = HookFailure{GetLastError() == ERROR_MOD_NOT_FOUND ||
                                       GetLastError() == ERROR_FILE_NOT_FOUND ||
                                       GetLastError() == ERROR_PATH_NOT_FOUND
                                   ? HookFailure::Cause::kDllMissing
                                   : HookFailure::Cause::kDllRefused};
        return;
    }
    const auto procOf = findFunction<hookdll::ProcFn>(dll_.get(), hookdll::kProcName);
    if (procOf == nullptr) {
        failure_ = HookFailure{HookFailure::Cause::kDllRefused};
        return;
    }
    if (!creationTime(GetCurrentProcess(), started_) ||
        !randomBytes(token_.data(), sizeof token_)) {
        failure_ = HookFailure{HookFailure::Cause::kTable, Refusal::kCannotMake};
        return;
    }
    const Refusal refusal = openTableForWriting(table_.mapping, table_.view);
    if (refusal != Refusal::kNone) {
        failure_ = HookFailure{HookFailure::Cause::kTable, refusal};
        return;
    }
    receiver_ = std::make_unique<MessageWindow>(
        MessageWindow::Kind::kMessageOnly,
        [this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
            if (message == WM_COPYDATA) {
                result = receive(reinterpret_cast<const COPYDATASTRUCT*>(lParam)) ? TRUE : FALSE;
                return true;
            }
            // Anyone may send a window a request to close (WM_CLOSE, or
            // SC_CLOSE, which the default handling turns into WM_CLOSE); the
            // receiver lives as long as this object and is destroyed only by
            // it, never through these.
            if (message == WM_CLOSE ||
                (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE)) {
                result = 0;
                return true;
            }
            return false;
        });
    if (receiver_->handle() == nullptr) {
        failure_ = HookFailure{HookFailure::Cause::kTable, Refusal::kCannotMake};
        return;
    }
    const int slot = claimSlot(*table_, pid_, started_, receiver_->handle(), token_);
    if (slot < 0) {
        failure_ = HookFailure{HookFailure::Cause::kTableFull};
        return;
    }
    proc_ = procOf(slot);
    if (proc_ != nullptr) {
        slot_ = slot;
    } else {
        failure_ = HookFailure{HookFailure::Cause::kTable, Refusal::kCannotMake};
    }
}

SubclassHook::~SubclassHook() {
    // In this order: the hook goes before its slot (the DLL reads it), the
    // slot before the receiver it names, the table after the last write to it,
    // and the DLL once no hook can run its procedure.
    unhook();
    releaseSlot();
    receiver_.reset();
    table_.reset();
    dll_.reset();
}

void SubclassHook::setHwndParam(WindowHandle window) {
    if (window == window_ && (hook_ || window == 0)) {
        return;
    }
    window_ = window;
    if (!ready()) {
        if (failure_ && window != 0) {
            report(*failure_);
        }
        return;
    }
    unhook();
    const HWND target = toHwnd(window);
    DWORD client = 0;
    const DWORD thread = window == 0 ? 0 : GetWindowThreadProcessId(target, &client);
    if (thread == 0) {
        return;
    }
    // Never across bitness: a DLL of the other bitness cannot load there.
    const int ownBits = static_cast<int>(sizeof(void*) * 8);
    // Asked once per window and process, not again at every attach while no hook holds.
    if (target != bitsOf_.window || client != bitsOf_.pid) {
        bitsOf_ = {target, client, processBits_(client)};
    }
    const int clientBits = bitsOf_.bits;
    if (clientBits != ownBits) {
        report(clientBits == 0 ? HookFailure{HookFailure::Cause::kClientHigher}
                               : HookFailure{HookFailure::Cause::kOtherBitness, Refusal::kNone,
                                             clientBits, ownBits});
        return;
    }
    watch(target);
    hook_.reset(SetWindowsHookExW(WH_GETMESSAGE, proc_, dll_.get(), thread));
    if (!hook_) {
        watch(nullptr);
    }
}

void SubclassHook::report(const HookFailure& failure) {
    if (onFailure_) {
        const OnFailure handler = onFailure_;  // the handler may replace it
        handler(failure);
    }
}

bool SubclassHook::ownsSlot() const {
    if (!ready()) {
        return false;
    }
    const Slot& slot = table_->slots[slot_];
    return slot.ownerPid == static_cast<LONG>(pid_) &&
           slot.ownerStartLow == static_cast<LONG>(started_.dwLowDateTime) &&
           slot.ownerStartHigh == static_cast<LONG>(started_.dwHighDateTime);
}

void SubclassHook::watch(HWND window) {
    if (ownsSlot()) {
        InterlockedExchange(&table_->slots[slot_].watched, handleValue(window));
    }
}

void SubclassHook::releaseSlot() {
    if (!ownsSlot()) {
        return;
    }
    Slot& slot = table_->slots[slot_];
    const LONG state = slot.state;
    if ((state & 1) != 0 ||
        InterlockedCompareExchange(&slot.state, hookdll::writingState(pid_), state) != state) {
        return;
    }
    slot.ownerPid = 0;
    slot.watched = 0;
    slot.receiver = 0;
    for (volatile LONG& word : slot.token) {
        word = 0;
    }
    slot.ownerStartLow = 0;
    slot.ownerStartHigh = 0;
    InterlockedExchange(&slot.state, settledAfter(state));
    slot_ = -1;
}

void SubclassHook::unhook() {
    if (!ready()) {
        return;
    }
    watch(nullptr);
    hook_.reset();
}

bool SubclassHook::receive(const COPYDATASTRUCT* data) {
    hookdll::Report report{};
    if (data == nullptr || data->dwData != hookdll::kReportTag || data->cbData != sizeof report ||
        data->lpData == nullptr) {
        return false;
    }
    std::memcpy(&report, data->lpData, sizeof report);
    // How long the client has waited already: an unsigned difference of tick
    // counts, right across their wrap. A send time ahead of now gives a huge
    // value and is refused with the stale ones.
    const DWORD waited = GetTickCount() - report.sentAt;
    if (!accepts(report) || !handler_ || waited >= kReportWaitMs) {
        return false;
    }
    // The innermost report's deadline while its handler runs; an outer
    // report's comes back when a nested one is done.
    const double outerDeadline = deadline_;
    const HWND outerReported = reported_;
    const std::uint32_t outerSentAt = reportSentAt_;
    deadline_ = clock_.now() + static_cast<double>(kReportWaitMs - waited) / 1000.0;
    reported_ = hookdll::handleFromValue(report.wnd);
    reportSentAt_ = report.sentAt;
    std::int32_t wnd = report.wnd;
    std::int32_t msg = report.msg;
    std::int32_t wp = report.wp;
    std::int32_t lp = report.lp;
    std::int32_t retval = 0;
    std::int32_t nodef = 0;
    std::int32_t process = 0;
    const WndMessageX handler = handler_;
    handler(wnd, msg, wp, lp, retval, nodef, process);
    deadline_ = outerDeadline;
    reported_ = outerReported;
    reportSentAt_ = outerSentAt;
    return true;
}

void SubclassHook::setLineOut(bool out) {
    if (reported_ == nullptr) {
        return;
    }
    if (lineOutMessage_ == 0) {
        lineOutMessage_ = RegisterWindowMessageW(hookdll::kLineOutMessageName);
    }
    if (lineOutMessage_ != 0) {
        PostMessageW(reported_, lineOutMessage_, out ? 1 : 0, static_cast<LPARAM>(reportSentAt_));
    }
}

bool SubclassHook::accepts(const hookdll::Report& report) const {
    const bool enterKey =
        hookdll::isEnterKey(static_cast<UINT>(report.msg), static_cast<WPARAM>(report.wp));
    std::uint32_t difference = 0;
    for (std::size_t n = 0; n < token_.size(); ++n) {
        difference |= report.token[n] ^ token_[n];
    }
    // A report still on its way after the hook moved is for a window no longer watched. A hook
    // is set only while a slot is held (ready()) and a window (not 0) is watched.
    return enterKey && difference == 0 && hook_ && report.slot == slot_ &&
           static_cast<WindowHandle>(report.wnd) == window_;
}

}  // namespace tintwell::platform::win32
