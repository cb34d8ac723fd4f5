// Win32 SubclassHook: installs tintwell-hook.dll's procedures and hands their reports to
// WndMessageX.
#include "platform/win32/subclass_hook.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/win32/hookdll/hook_dll.h"

namespace tintwell::platform::win32 {
namespace {

constexpr wchar_t kReceiverClass[] = L"TintwellSubclassHookReceiver";

HWND toHwnd(WindowHandle window) {
    return reinterpret_cast<HWND>(static_cast<std::intptr_t>(static_cast<std::int32_t>(window)));
}

HINSTANCE thisModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&toHwnd), &module);
    return module;
}

// The hook DLL beside the running executable (never from the search path).
HMODULE loadHookDll() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return nullptr;
        }
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const auto slash = path.find_last_of(L"\\/");
    path.resize(slash == std::wstring::npos ? 0 : slash + 1);
    path += hookdll::kDllFileName;
    return LoadLibraryW(path.c_str());
}

template <typename Fn>
Fn exported(HMODULE dll, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
}

}  // namespace

SubclassHook::SubclassHook() {
    dll_ = loadHookDll();
    if (dll_ == nullptr) {
        return;
    }
    const auto claim = exported<hookdll::ClaimFn>(dll_, hookdll::kClaimName);
    const auto procOf = exported<hookdll::ProcFn>(dll_, hookdll::kProcName);
    watch_ = exported<hookdll::WatchFn>(dll_, hookdll::kWatchName);
    release_ = exported<hookdll::ReleaseFn>(dll_, hookdll::kReleaseName);
    if (claim == nullptr || procOf == nullptr || watch_ == nullptr || release_ == nullptr) {
        return;
    }
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &SubclassHook::receiverProc;
    windowClass.hInstance = thisModule();
    windowClass.lpszClassName = kReceiverClass;
    RegisterClassExW(&windowClass);  // fails harmlessly when another hook registered it
    receiver_ = CreateWindowExW(0, kReceiverClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                windowClass.hInstance, this);
    if (receiver_ == nullptr) {
        return;
    }
    const int slot = claim(receiver_);
    proc_ = procOf(slot);
    if (proc_ != nullptr) {
        slot_ = slot;
    } else if (slot >= 0) {
        release_(slot);
    }
}

SubclassHook::~SubclassHook() {
    unhook();
    if (slot_ >= 0) {
        release_(slot_);
    }
    if (receiver_ != nullptr) {
        DestroyWindow(receiver_);
        UnregisterClassW(kReceiverClass, thisModule());  // fails while other hooks use it
    }
    if (dll_ != nullptr) {
        FreeLibrary(dll_);
    }
}

void SubclassHook::setHwndParam(WindowHandle window) {
    if (window == window_ && (hook_ != nullptr || window == 0)) {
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
    watch_(slot_, target);
    hook_ = SetWindowsHookExW(WH_GETMESSAGE, proc_, dll_, thread);
    if (hook_ == nullptr) {
        watch_(slot_, nullptr);
    }
}

void SubclassHook::unhook() {
    if (!ready()) {
        return;
    }
    watch_(slot_, nullptr);
    if (hook_ != nullptr) {
        UnhookWindowsHookEx(hook_);
        hook_ = nullptr;
    }
}

void SubclassHook::deliver(const COPYDATASTRUCT& data) {
    hookdll::Report report{};
    std::memcpy(&report, data.lpData, sizeof report);
    // A report still on its way after the hook moved is for a window no longer watched.
    if (report.slot != slot_ || hook_ == nullptr ||
        static_cast<WindowHandle>(report.wnd) != window_ || !handler_) {
        return;
    }
    std::int32_t wnd = report.wnd;
    std::int32_t msg = report.msg;
    std::int32_t wp = report.wp;
    std::int32_t lp = report.lp;
    std::int32_t retval = 0;
    std::int32_t nodef = 0;
    std::int32_t process = 0;
    handler_(wnd, msg, wp, lp, retval, nodef, process);
}

LRESULT CALLBACK SubclassHook::receiverProc(HWND receiver, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(receiver, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    } else if (message == WM_COPYDATA) {
        auto* self = reinterpret_cast<SubclassHook*>(GetWindowLongPtrW(receiver, GWLP_USERDATA));
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (self != nullptr && data != nullptr && data->dwData == hookdll::kReportTag &&
            data->cbData == sizeof(hookdll::Report) && data->lpData != nullptr) {
            self->deliver(*data);
            return TRUE;
        }
        return FALSE;
    }
    return DefWindowProcW(receiver, message, wParam, lParam);
}

}  // namespace tintwell::platform::win32
