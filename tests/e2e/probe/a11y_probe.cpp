// Probe for the end-to-end tests: listens to accessibility events from outside the program, as a
// screen reader does, and logs what each event's object says of itself.
//
// a11y-probe.exe --log FILE
// a11y-probe.exe --keyboard-cues on|off
//
// It hooks the focus, name, value and state events of every process
// (SetWinEventHook, WINEVENT_OUTOFCONTEXT: the events come to this process's
// message loop), and for each one of a window's client object asks the
// object for itself (AccessibleObjectFromEvent, then its name, role, value
// and state, across the process boundary as a screen reader asks) and logs
//   EVENT hwnd=0x.. id=CONTROL_ID pid=PID role=N state=0x.. name="..." value="..."
// with EVENT one of focus, name, value, state; texts in UTF-8, quoted as the
// driver's words are (tests/e2e/driver/words.h). An object that does not
// answer is logged as "EVENT hwnd=.. ... error=0x..". Events are asked about
// from the message loop, in the order they came, never inside the callback.
// Commands (WM_COPYDATA text tagged e2e::kCommandTag to the window of class
// kA11yProbeClass): "quit" ends the probe. Once up it logs "ready pid=..".
// With --keyboard-cues it only sets the user's "underline access keys" setting
// (SPI_SETKEYBOARDCUES, kept for the user) and ends: 0 when set. Windows hides
// them until Alt is pressed ("off"); Wine shows them always ("on").
#include <windows.h>

#include <initguid.h>  // defines IID_IAccessible, in this file only
#include <oleacc.h>

#include <deque>
#include <string>

#include "tests/e2e/e2e_protocol.h"

namespace tintwell::e2e::a11y {
namespace {

constexpr char kA11yProbeClass[] = "TintwellA11yProbe";

struct Event {
    DWORD kind;
    HWND window;
    LONG object;
    LONG child;
};

std::string logPath;
std::deque<Event> pending;
HWND control = nullptr;  // gets a posted message after each event, so the loop wakes

std::string utf8(const wchar_t* text, int length) {
    if (text == nullptr || length <= 0) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    return out;
}

// A text as one word of the driver's lines: in double quotes, with \", \\ and \t \n \r.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out + "\"";
}

std::string hex(unsigned long value) {
    char text[16];
    wsprintfA(text, "0x%lX", value);
    return text;
}

// A BSTR the object gave, as a quoted word, freed here.
std::string take(BSTR text) {
    const std::string word = quoted(utf8(text, text != nullptr ? SysStringLen(text) : 0));
    SysFreeString(text);
    return word;
}

const char* kindName(DWORD kind) {
    switch (kind) {
        case EVENT_OBJECT_FOCUS:
            return "focus";
        case EVENT_OBJECT_NAMECHANGE:
            return "name";
        case EVENT_OBJECT_VALUECHANGE:
            return "value";
        case EVENT_OBJECT_STATECHANGE:
            return "state";
        default:
            return "other";
    }
}

// Asks the event's object about itself and logs the answer.
void describe(const Event& event) {
    DWORD pid = 0;
    GetWindowThreadProcessId(event.window, &pid);
    std::string line = std::string(kindName(event.kind)) + " hwnd=" + handleText(event.window) +
                       " id=" + std::to_string(GetDlgCtrlID(event.window)) +
                       " pid=" + std::to_string(pid);
    IAccessible* object = nullptr;
    VARIANT child;
    VariantInit(&child);
    const HRESULT found =
        AccessibleObjectFromEvent(event.window, static_cast<DWORD>(event.object),
                                  static_cast<DWORD>(event.child), &object, &child);
    if (FAILED(found) || object == nullptr) {
        appendLine(logPath, line + " error=" + hex(static_cast<unsigned long>(found)));
        return;
    }
    VARIANT role, state;
    VariantInit(&role);
    VariantInit(&state);
    BSTR name = nullptr, value = nullptr;
    object->get_accRole(child, &role);
    object->get_accState(child, &state);
    const HRESULT named = object->get_accName(child, &name);
    object->get_accValue(child, &value);
    object->Release();
    if (FAILED(named)) {
        SysFreeString(value);
        appendLine(logPath, line + " error=" + hex(static_cast<unsigned long>(named)));
        return;
    }
    line += " role=" + std::to_string(role.vt == VT_I4 ? role.lVal : -1) +
            " state=" + hex(state.vt == VT_I4 ? static_cast<unsigned long>(state.lVal) : 0) +
            " name=" + take(name) + " value=" + take(value);
    appendLine(logPath, line);
}

void CALLBACK heard(HWINEVENTHOOK, DWORD kind, HWND window, LONG object, LONG child, DWORD, DWORD) {
    const bool wanted = kind == EVENT_OBJECT_FOCUS || kind == EVENT_OBJECT_NAMECHANGE ||
                        kind == EVENT_OBJECT_VALUECHANGE || kind == EVENT_OBJECT_STATECHANGE;
    if (!wanted || window == nullptr || object != OBJID_CLIENT) return;
    pending.push_back({kind, window, object, child});
    PostMessageA(control, WM_NULL, 0, 0);
}

LRESULT CALLBACK controlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (data == nullptr || data->dwData != kCommandTag || data->lpData == nullptr) return FALSE;
        if (std::string(static_cast<const char*>(data->lpData), data->cbData) == "quit") {
            PostQuitMessage(0);
            return TRUE;
        }
        return FALSE;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace
}  // namespace tintwell::e2e::a11y

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    using namespace tintwell::e2e;
    using namespace tintwell::e2e::a11y;
    for (int n = 1; n + 1 < __argc; n += 2) {
        const std::string option = __argv[n];
        const std::string value = __argv[n + 1];
        if (option == "--log") logPath = value;
        if (option == "--keyboard-cues") {
            const BOOL on = value == "on";
            return SystemParametersInfoW(SPI_SETKEYBOARDCUES, 0,
                                         reinterpret_cast<void*>(static_cast<INT_PTR>(on)),
                                         SPIF_UPDATEINIFILE | SPIF_SENDCHANGE)
                       ? 0
                       : 1;
        }
    }
    if (logPath.empty()) return 2;
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 3;
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = controlProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kA11yProbeClass;
    control = RegisterClassExA(&windowClass) == 0
                  ? nullptr
                  : CreateWindowExA(0, kA11yProbeClass, "a11y probe", WS_POPUP, 0, 0, 0, 0, nullptr,
                                    nullptr, instance, nullptr);
    const HWINEVENTHOOK hook =
        SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_VALUECHANGE, nullptr, heard, 0, 0,
                        WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
    if (control == nullptr || hook == nullptr) return 4;
    appendLine(logPath, "ready pid=" + std::to_string(GetCurrentProcessId()));
    MSG message;
    for (;;) {
        while (!pending.empty()) {
            const Event event = pending.front();
            pending.pop_front();
            describe(event);
        }
        const BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got <= 0) break;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    UnhookWinEvent(hook);
    CoUninitialize();
    appendLine(logPath, "exit");
    return 0;
}
