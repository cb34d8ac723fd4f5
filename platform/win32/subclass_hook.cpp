// Win32 SubclassHook: claims a slot of the shared table, installs tintwell-hook.dll's procedure for
// it and hands the reports that carry its token to WndMessageX.
#include "platform/win32/subclass_hook.h"

#include <sddl.h>

#include <cstring>
#include <string>

#include "platform/win32/conversions.h"
#include "platform/win32/hookdll/hook_dll.h"
#include "platform/win32/program_folder.h"
#include "platform/win32/system_library.h"

namespace tintwell::platform::win32 {
namespace {

using hookdll::handleValue;
using hookdll::Slot;
using hookdll::Table;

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

LONG nextState(LONG state) { return static_cast<LONG>(static_cast<ULONG>(state) + 1); }

// Opens the user's table for writing, creating it when it is not there yet
// (owned by the user, open to the user alone). An existing one is used only
// when it passes the same checks as the DLL makes.
bool openTableForWriting(HANDLE& mapping, Table*& view) {
    const hookdll::CurrentUser user;
    wchar_t name[hookdll::kTableNameSize];
    LPWSTR sid = nullptr;
    if (!hookdll::tableName(user.sid(), name) || !ConvertSidToStringSidW(user.sid(), &sid)) {
        return false;
    }
    const UniqueLocal sidOwner(sid);
    std::wstring sddl = hookdll::kTableSecurity;
    for (std::size_t at; (at = sddl.find(L"%s")) != std::wstring::npos;) {
        sddl.replace(at, 2, sid);
    }
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                              &descriptor, nullptr)) {
        return false;
    }
    const UniqueLocal descriptorOwner(descriptor);
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, &attributes, PAGE_READWRITE, 0,
                                 sizeof(Table), name);
    if (mapping == nullptr) {
        return false;
    }
    view = hookdll::ownedByUserAlone(mapping, user.sid())
               ? static_cast<Table*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(Table)))
               : nullptr;
    if (view != nullptr) {
        // A new table is all zeros; every program writes the same header.
        InterlockedCompareExchange(&view->magic, hookdll::kTableMagic, 0);
        InterlockedCompareExchange(&view->layout, hookdll::kLayoutVersion, 0);
        InterlockedCompareExchange(&view->size, static_cast<LONG>(sizeof(Table)), 0);
        InterlockedCompareExchange(&view->slotCount, hookdll::kSlotCount, 0);
    }
    if (view == nullptr || !hookdll::expectedLayout(*view)) {
        hookdll::closeTable(mapping, view);
        mapping = nullptr;
        view = nullptr;
        return false;
    }
    return true;
}

// Claims a slot that is free or whose owner has ended for the owner pid and
// started; -1 when every slot is taken.
int claimSlot(Table& table, DWORD pid, const FILETIME& started, HWND receiver,
              const std::array<std::uint32_t, hookdll::kTokenWords>& token) {
    for (int n = 0; n < hookdll::kSlotCount; ++n) {
        Slot& slot = table.slots[n];
        // The exchange below fails if the slot changed after state was read.
        const LONG state = slot.state;
        hookdll::SlotCopy copy{};
        if ((state & 1) != 0 || !hookdll::readSlot(table, n, copy) ||
            (copy.ownerPid != 0 && ownerRunning(copy.ownerPid, copy.ownerStart))) {
            continue;
        }
        if (InterlockedCompareExchange(&slot.state, nextState(state), state) != state) {
            continue;  // another program took it first
        }
        slot.ownerPid = static_cast<LONG>(pid);
        slot.ownerStartLow = static_cast<LONG>(started.dwLowDateTime);
        slot.ownerStartHigh = static_cast<LONG>(started.dwHighDateTime);
        slot.receiver = handleValue(receiver);
        slot.watched = 0;
        for (int word = 0; word < hookdll::kTokenWords; ++word) {
            slot.token[word] = static_cast<LONG>(token[static_cast<std::size_t>(word)]);
        }
        InterlockedExchange(&slot.state, nextState(nextState(state)));
        return n;
    }
    return -1;
}

}  // namespace

SubclassHook::SubclassHook() {
    pid_ = GetCurrentProcessId();
    dll_ = loadHookDll();
    if (!dll_ || !creationTime(GetCurrentProcess(), started_) ||
        !randomBytes(token_.data(), sizeof token_)) {
        return;
    }
    const auto procOf = findFunction<hookdll::ProcFn>(dll_.get(), hookdll::kProcName);
    if (procOf == nullptr || !openTableForWriting(table_.mapping, table_.view)) {
        return;
    }
    receiver_ = std::make_unique<MessageWindow>(
        MessageWindow::Kind::kMessageOnly,
        [this](UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
            if (message != WM_COPYDATA) {
                return false;
            }
            result = receive(reinterpret_cast<const COPYDATASTRUCT*>(lParam)) ? TRUE : FALSE;
            return true;
        });
    if (receiver_->handle() == nullptr) {
        return;
    }
    const int slot = claimSlot(*table_, pid_, started_, receiver_->handle(), token_);
    proc_ = procOf(slot);
    if (proc_ != nullptr) {
        slot_ = slot;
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
        return;
    }
    unhook();
    const HWND target = toHwnd(window);
    const DWORD thread = window == 0 ? 0 : GetWindowThreadProcessId(target, nullptr);
    if (thread == 0) {
        return;
    }
    watch(target);
    hook_.reset(SetWindowsHookExW(WH_GETMESSAGE, proc_, dll_.get(), thread));
    if (!hook_) {
        watch(nullptr);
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
        InterlockedCompareExchange(&slot.state, nextState(state), state) != state) {
        return;
    }
    slot.watched = 0;
    slot.receiver = 0;
    for (volatile LONG& word : slot.token) {
        word = 0;
    }
    slot.ownerStartLow = 0;
    slot.ownerStartHigh = 0;
    slot.ownerPid = 0;
    InterlockedExchange(&slot.state, nextState(nextState(state)));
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
    if (!accepts(report) || !handler_) {
        return false;
    }
    std::int32_t wnd = report.wnd;
    std::int32_t msg = report.msg;
    std::int32_t wp = report.wp;
    std::int32_t lp = report.lp;
    std::int32_t retval = 0;
    std::int32_t nodef = 0;
    std::int32_t process = 0;
    handler_(wnd, msg, wp, lp, retval, nodef, process);
    return true;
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
