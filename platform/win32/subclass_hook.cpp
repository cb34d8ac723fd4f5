// Win32 SubclassHook: claims a slot of the hook table, installs tintwell-hook.dll's procedure for
// it where the hooking rules allow, hands the reports that carry its token to WndMessageX and
// writes the answers.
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

}  // namespace

SubclassHook::SubclassHook(platform::ProcessRights* rights)
    : rights_(rights != nullptr ? *rights : systemRights_),
      attacher_(rights_, static_cast<platform::HookInstaller&>(*this)) {
    identity_ = ownIdentity();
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
    if (identity_.started.dwLowDateTime == 0 && identity_.started.dwHighDateTime == 0) {
        failure_ = HookFailure{HookFailure::Cause::kTable, Refusal::kCannotMake};
        return;
    }
    if (!randomBytes(token_.data(), sizeof token_)) {
        failure_ = HookFailure{HookFailure::Cause::kTable, Refusal::kCannotMake};
        return;
    }
    const Refusal refusal = hookdll::openTableForWriting(table_.memory);
    if (refusal != Refusal::kNone) {
        failure_ = HookFailure{HookFailure::Cause::kTable, refusal};
        return;
    }
    receiver_ = std::make_unique<MessageWindow>(
        MessageWindow::Kind::kMessageOnly,
        [this](UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
            if (message != WM_COPYDATA) return false;
            result = receive(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
            return true;
        });
    if (receiver_->handle() == nullptr) {
        failure_ = HookFailure{HookFailure::Cause::kTable, Refusal::kCannotMake};
        return;
    }
    auto& table = *static_cast<hookdll::Table*>(table_.memory.view);
    const int slot = hookdll::claimSlot(table, identity_, receiver_->handle(), token_);
    if (slot < 0) {
        failure_ = HookFailure{HookFailure::Cause::kTableFull};
        return;
    }
    const Refusal answerRefusal = hookdll::openAnswerForWriting(slot, identity_, answer_.memory);
    proc_ = procOf(slot);
    if (answerRefusal != Refusal::kNone || proc_ == nullptr) {
        hookdll::releaseSlot(table, slot, identity_);
        failure_ =
            HookFailure{HookFailure::Cause::kTable,
                        answerRefusal != Refusal::kNone ? answerRefusal : Refusal::kCannotMake};
        return;
    }
    slot_ = slot;
}

SubclassHook::~SubclassHook() {
    // In this order: the hook goes before its slot (the DLL reads it), the
    // slot before the receiver it names, the table after the last write to it,
    // and the DLL once no hook can run its procedure.
    if (ready()) {
        attacher_.attach(0);
        hookdll::releaseSlot(*static_cast<hookdll::Table*>(table_.memory.view), slot_, identity_);
    }
    receiver_.reset();
    closeShared(answer_.memory);
    closeShared(table_.memory);
    dll_.reset();
}

void SubclassHook::setHwndParam(WindowHandle window) {
    const WindowHandle before = window_;
    window_ = window;
    if (!ready()) {
        // Told once per window, like every other failure.
        if (failure_ && window != 0 && window != before) {
            report(*failure_);
        }
        return;
    }
    if (const std::optional<HookFailure> failure = attacher_.attach(window)) {
        report(*failure);
    }
}

std::optional<platform::HookInstaller::Owner> SubclassHook::ownerOf(WindowHandle window) {
    DWORD process = 0;
    const DWORD thread = window == 0 ? 0 : GetWindowThreadProcessId(toHwnd(window), &process);
    if (thread == 0) return std::nullopt;
    return Owner{thread, process};
}

std::uint32_t SubclassHook::install(WindowHandle window, std::uint32_t thread) {
    watch(toHwnd(window));
    hook_.reset(SetWindowsHookExW(WH_GETMESSAGE, proc_, dll_.get(), thread));
    if (hook_) return 0;
    const DWORD error = GetLastError();
    watch(nullptr);
    return error != 0 ? error : ERROR_GEN_FAILURE;
}

void SubclassHook::remove() {
    watch(nullptr);
    hook_.reset();
}

void SubclassHook::report(const HookFailure& failure) {
    if (onFailure_) {
        const OnFailure handler = onFailure_;  // the handler may replace it
        handler(failure);
    }
}

void SubclassHook::watch(HWND window) {
    if (ready()) {
        hookdll::watch(*static_cast<hookdll::Table*>(table_.memory.view), slot_, identity_, window);
    }
}

LRESULT SubclassHook::receive(const COPYDATASTRUCT* data) {
    hookdll::Report report{};
    if (data == nullptr || data->dwData != hookdll::kReportTag || data->cbData != sizeof report ||
        data->lpData == nullptr) {
        return FALSE;
    }
    std::memcpy(&report, data->lpData, sizeof report);
    // How long the client has waited already: an unsigned difference of tick
    // counts, right across their wrap. A send time ahead of now gives a huge
    // value and is refused with the stale ones.
    const DWORD waited = GetTickCount() - report.sentAt;
    if (!accepts(report) || !handler_ || waited >= hookdll::kReportTimeoutMs) {
        return FALSE;
    }
    const double deadline =
        clock_.now() + static_cast<double>(hookdll::kReportTimeoutMs - waited) / 1000.0;
    const WndMessageX handler = handler_;
    const BoxEdits answer = handler(EnterReport{report.msg, report.wp, deadline});
    // Written even when late: the DLL makes it only if it still waited when
    // this window procedure returned.
    return hookdll::writeAnswer(*static_cast<hookdll::Answer*>(answer_.memory.view),
                                {report.process, report.thread, report.sequence, report.sentAt},
                                answer)
               ? hookdll::kAnswered
               : TRUE;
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
