// Test driver for the end-to-end tests: one process for a whole test session that takes steps on
// standard input and answers each on standard output.
//
// e2e-driver.exe
// Each line of standard input is one step: a verb and its words (tests/e2e/driver/words.h says
// how words are split and quoted). Each answer is zero or more lines followed by exactly one
// line "done ok" or "done failed REASON"; nothing else is ever written. At start the driver
// answers as to a step: "driver pid=PID", then "done ok". At the end of its input it exits with
// status 0. Lines are UTF-8 and end in "\n"; window texts are read and written as UTF-16 (ANSI
// windows convert them through their code page). The step "help" lists every step; kSteps below
// is that list, with what each step does and answers.
#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "app/win32/form1_view.h"
#include "form/captions.h"
#include "form/elements.h"
#include "platform/std/file_store.h"
#include "platform/std/utf8.h"
#include "platform/win32/hookdll/hook_dll.h"
#include "platform/win32/tray_icon.h"
#include "tests/e2e/driver/hook_table.h"
#include "tests/e2e/driver/words.h"
#include "tests/e2e/e2e_protocol.h"
#include "tools/tintwell-fade/fade_command.h"

namespace tintwell::e2e::driver {
namespace {

constexpr UINT kSendTimeoutMs = 10000;
// Key-down of Enter: repeat count 1, scan code 0x1C; the character shares it.
constexpr LPARAM kEnterKeyData = 0x001C0001;
constexpr DWORD kPollMs = 10;

using Args = std::vector<std::string>;

// The lines of one answer, and the reason when the step failed.
class Answer {
public:
    // Adds one line of words (quote the words that hold texts).
    void line(const std::string& text) { lines_ += text + "\n"; }
    // Records why the step failed; returns false for "return answer.fail(..)".
    bool fail(const std::string& reason) {
        reason_ = reason;
        return false;
    }
    const std::string& lines() const { return lines_; }
    const std::string& reason() const { return reason_; }

private:
    std::string lines_;
    std::string reason_;
};

// -- texts and numbers -------------------------------------------------------

std::string utf8(std::u16string_view text) { return platform::stdlib::encodeUtf8(text); }

std::wstring wide(const std::string& utf8Text) {
    const auto text = platform::stdlib::decodeUtf8(utf8Text);
    return text ? std::wstring(text->begin(), text->end()) : std::wstring();
}

std::string utf8(const std::wstring& text) {
    return utf8(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

// Bytes in the ANSI code page, as the stand-in and the probe read their commands.
std::string ansi(const std::string& utf8Text) {
    const std::wstring text = wide(utf8Text);
    if (text.empty()) return {};
    const int size = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                        nullptr, nullptr);
    return bytes;
}

long number(const std::string& text) { return std::strtol(text.c_str(), nullptr, 0); }

std::string hexBytes(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

bool parseHexBytes(const std::string& hex, std::string& bytes) {
    bytes.clear();
    if (hex == "-") return true;
    if (hex.size() % 2 != 0) return false;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const std::string pair = hex.substr(i, 2);
        char* end = nullptr;
        const long value = std::strtol(pair.c_str(), &end, 16);
        if (end != pair.c_str() + 2) return false;
        bytes += static_cast<char>(value);
    }
    return true;
}

std::string rectText(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," +
           std::to_string(r.right - r.left) + "," + std::to_string(r.bottom - r.top);
}

std::string errorText(const std::string& what) {
    return what + " (error " + std::to_string(GetLastError()) + ")";
}

// -- windows -----------------------------------------------------------------

bool sendTimed(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
               DWORD_PTR* result = nullptr) {
    DWORD_PTR ignored = 0;
    return SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, kSendTimeoutMs,
                               result != nullptr ? result : &ignored) != 0;
}

// The window's text as its own bytes (ANSI windows: their code page).
std::string readBytes(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutA(window, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, kSendTimeoutMs,
                             &length)) {
        return {};
    }
    std::string text(length + 1, '\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutA(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()),
                        SMTO_NORMAL, kSendTimeoutMs, &copied);
    text.resize(std::strlen(text.c_str()));
    return text;
}

// The window's text in UTF-8.
std::string readText(HWND window) {
    DWORD_PTR length = 0;
    if (!sendTimed(window, WM_GETTEXTLENGTH, 0, 0, &length)) return {};
    std::wstring text(length + 1, L'\0');
    sendTimed(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::wcslen(text.c_str()));
    return utf8(text);
}

bool writeText(HWND window, const std::string& utf8Text) {
    const std::wstring text = wide(utf8Text);
    return sendTimed(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::string className(HWND window) {
    char name[256] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// The X window Wine shows a top-level window in (0 when there is none).
unsigned long xWindow(HWND window) {
    return static_cast<unsigned long>(
        reinterpret_cast<std::uintptr_t>(GetPropA(window, "__wine_x11_whole_window")));
}

// Calls ready() every pollMs milliseconds until it is true or ms have passed.
template <typename Ready>
bool waitUntil(const std::string& ms, Ready ready, DWORD pollMs = kPollMs) {
    const DWORD bound = static_cast<DWORD>(number(ms));
    const DWORD started = GetTickCount();
    for (;;) {
        if (ready()) return true;
        if (GetTickCount() - started >= bound) return false;
        Sleep(pollMs);
    }
}

struct TopLevelSearch {
    std::string className;
    bool shownOnly = false;
    DWORD pid = 0;  // 0: any process
    HWND found = nullptr;
};

BOOL CALLBACK matchTopLevel(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<TopLevelSearch*>(data);
    if (lstrcmpiA(className(window).c_str(), search->className.c_str()) != 0) return TRUE;
    if (search->shownOnly && !IsWindowVisible(window)) return TRUE;
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (search->pid != 0 && pid != search->pid) return TRUE;
    search->found = window;
    return FALSE;
}

HWND findTopLevel(const std::string& name, bool shownOnly, DWORD pid = 0) {
    TopLevelSearch search{name, shownOnly, pid, nullptr};
    EnumWindows(&matchTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND windowArg(const std::string& text, Answer& answer) {
    const HWND window = parseHandle(text);
    if (!IsWindow(window)) answer.fail("no window " + text);
    return IsWindow(window) ? window : nullptr;
}

// -- the chat client's windows, looked up as the program does -------------------

HWND findChatInput() {
    const HWND container =
        FindWindowExA(FindWindowA("AOL Frame25", nullptr), nullptr, "MDIClient", nullptr);
    if (container == nullptr) {
        return nullptr;
    }
    for (HWND child = FindWindowExA(container, nullptr, "AOL Child", nullptr); child != nullptr;
         child = FindWindowExA(container, child, "AOL Child", nullptr)) {
        const bool chatRoom = FindWindowExA(child, nullptr, "RICHCNTL", nullptr) &&
                              FindWindowExA(child, nullptr, "_AOL_Listbox", nullptr) &&
                              FindWindowExA(child, nullptr, "_AOL_Icon", nullptr) &&
                              FindWindowExA(child, nullptr, "_AOL_Static", nullptr);
        if (chatRoom) {
            const HWND first = FindWindowExA(child, nullptr, "RICHCNTL", nullptr);
            return FindWindowExA(child, first, "RICHCNTL", nullptr);
        }
    }
    return nullptr;
}

HWND findTopChild() {
    const HWND container =
        FindWindowExA(FindWindowA("aol frame25", nullptr), nullptr, "mdiclient", nullptr);
    return container == nullptr ? nullptr : FindWindowExA(container, nullptr, "aol child", nullptr);
}

HWND findImInput(bool firstKind) {
    const HWND child = findTopChild();
    if (child == nullptr) {
        return nullptr;
    }
    const HWND first = FindWindowExA(child, nullptr, "richcntl", nullptr);
    const HWND second =
        first == nullptr ? nullptr : FindWindowExA(child, first, "richcntl", nullptr);
    const std::string caption = readBytes(child);
    if (firstKind) {
        return caption.find("Instant Message") != std::string::npos ? second : nullptr;
    }
    return caption.find("Ins") != std::string::npos ? first : nullptr;
}

HWND findImSend() {
    const HWND child = findTopChild();
    HWND button = nullptr;
    for (int n = 0; child != nullptr && n < 9; ++n) {
        button = FindWindowExA(child, button, "_aol_icon", nullptr);
    }
    return button;
}

// -- steps -------------------------------------------------------------------

bool stepCommand(const Args& a, Answer& answer) {
    const HWND target = FindWindowA(a[1].c_str(), nullptr);
    if (target == nullptr) return answer.fail("no window of class " + a[1]);
    const std::string text = ansi(a[2]);
    COPYDATASTRUCT data{};
    data.dwData = kCommandTag;
    data.cbData = static_cast<DWORD>(text.size());
    data.lpData = const_cast<char*>(text.data());
    DWORD_PTR result = 0;
    if (!sendTimed(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), &result))
        return answer.fail(errorText("the command was not handled in time"));
    return result != 0 || answer.fail("the window refused the command");
}

bool stepSettext(const Args& a, Answer& answer) {
    const HWND window = windowArg(a[1], answer);
    return window != nullptr && (writeText(window, a[2]) || answer.fail(errorText("WM_SETTEXT")));
}

bool stepSettextHex(const Args& a, Answer& answer) {
    std::string bytes;
    if (!parseHexBytes(a[2], bytes)) return answer.fail("not hex digits: " + a[2]);
    const HWND window = windowArg(a[1], answer);
    return window != nullptr &&
           (SendMessageTimeoutA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(bytes.c_str()),
                                SMTO_NORMAL, kSendTimeoutMs, nullptr) ||
            answer.fail(errorText("WM_SETTEXT")));
}

bool stepGettext(const Args& a, Answer& answer) {
    const HWND window = windowArg(a[1], answer);
    if (window == nullptr) return false;
    answer.line("text " + quoteWord(readText(window)));
    return true;
}

bool stepGettextHex(const Args& a, Answer& answer) {
    const HWND window = windowArg(a[1], answer);
    if (window == nullptr) return false;
    const std::string bytes = readBytes(window);
    answer.line("hex " + (bytes.empty() ? "-" : hexBytes(bytes)));
    return true;
}

// Posts Enter as a key press does: its WM_KEYDOWN, its WM_CHAR 13, or both in that order.
bool postEnter(HWND window, bool keydown, bool character) {
    return (!keydown || PostMessageA(window, WM_KEYDOWN, VK_RETURN, kEnterKeyData)) &&
           (!character || PostMessageA(window, WM_CHAR, '\r', kEnterKeyData));
}

bool stepPostEnter(const Args& a, Answer& answer) {
    const bool keydown = a[2] == "keydown" || a[2] == "both";
    const bool character = a[2] == "char" || a[2] == "both";
    if (!keydown && !character) return answer.fail("not keydown, char or both: " + a[2]);
    return postEnter(parseHandle(a[1]), keydown, character) ||
           answer.fail(errorText("PostMessage"));
}

bool stepMarker(const Args& a, Answer& answer) {
    const WPARAM value = std::strtoul(a[2].c_str(), nullptr, 10);
    return PostMessageA(parseHandle(a[1]), kMarkerMessage, value, 0) ||
           answer.fail(errorText("PostMessage"));
}

// click sends the button's down and up; post-click posts them.
bool stepClick(const Args& a, Answer& answer) {
    const HWND window = windowArg(a[1], answer);
    if (window == nullptr) return false;
    const bool post = a[0] == "post-click";
    const auto deliver = [&](UINT message, WPARAM wParam) {
        return post ? PostMessageA(window, message, wParam, 0) != 0
                    : sendTimed(window, message, wParam, 0);
    };
    return (deliver(WM_LBUTTONDOWN, MK_LBUTTON) && deliver(WM_LBUTTONUP, 0)) ||
           answer.fail(errorText(post ? "PostMessage" : "the click was not handled in time"));
}

bool stepPost(const Args& a, Answer& answer) {
    const auto message = static_cast<UINT>(number(a[2]));
    const auto wParam = static_cast<WPARAM>(std::strtoull(a[3].c_str(), nullptr, 0));
    const auto lParam = static_cast<LPARAM>(std::strtoll(a[4].c_str(), nullptr, 0));
    return PostMessageA(parseHandle(a[1]), message, wParam, lParam) ||
           answer.fail(errorText("PostMessage"));
}

bool stepSend(const Args& a, Answer& answer) {
    const auto message = static_cast<UINT>(number(a[2]));
    const auto wParam = static_cast<WPARAM>(std::strtoull(a[3].c_str(), nullptr, 0));
    const auto lParam = static_cast<LPARAM>(std::strtoll(a[4].c_str(), nullptr, 0));
    DWORD_PTR result = 0;
    if (!sendTimed(parseHandle(a[1]), message, wParam, lParam, &result))
        return answer.fail(errorText("the message was not handled in time"));
    answer.line("result " + std::to_string(static_cast<unsigned long long>(result)));
    return true;
}

bool stepSync(const Args& a, Answer& answer) {
    return sendTimed(parseHandle(a[1]), WM_NULL, 0, 0) ||
           answer.fail(errorText("the window's thread did not answer in time"));
}

bool stepTerminate(const Args& a, Answer& answer) {
    const HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE,
                                       std::strtoul(a[1].c_str(), nullptr, 10));
    if (process == nullptr) return answer.fail(errorText("no process " + a[1]));
    const bool ended = TerminateProcess(process, 9) &&
                       WaitForSingleObject(process, kSendTimeoutMs) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended || answer.fail(errorText("the process did not end"));
}

// Suspends (or resumes) every thread of the process: a program that hangs, and comes back.
bool stepSuspend(const Args& a, Answer& answer) {
    const DWORD pid = std::strtoul(a[1].c_str(), nullptr, 10);
    const bool suspend = a[0] == "suspend";
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return answer.fail(errorText("no thread snapshot"));
    int done = 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID != pid) continue;
        const HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID);
        if (thread == nullptr) continue;
        if ((suspend ? SuspendThread(thread) : ResumeThread(thread)) != static_cast<DWORD>(-1)) {
            ++done;
        }
        CloseHandle(thread);
    }
    CloseHandle(snapshot);
    return done > 0 || answer.fail(errorText("no thread of process " + a[1]));
}

bool stepLookups(const Args&, Answer& answer) {
    answer.line("lookups chat-input=" + handleText(findChatInput()) + " im-input1=" +
                handleText(findImInput(true)) + " im-input2=" + handleText(findImInput(false)) +
                " im-send=" + handleText(findImSend()));
    return true;
}

bool stepFind(const Args& a, Answer& answer) {
    const DWORD pid = a.size() == 3 ? static_cast<DWORD>(number(a[2])) : 0;
    answer.line("window " + handleText(findTopLevel(a[1], false, pid)));
    return true;
}

BOOL CALLBACK collectWindow(HWND window, LPARAM data) {
    reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
    return TRUE;
}

// Every top-level and message-only window of a process.
bool stepWindowsOf(const Args& a, Answer& answer) {
    const auto pid = static_cast<DWORD>(number(a[1]));
    std::vector<HWND> windows;
    EnumWindows(&collectWindow, reinterpret_cast<LPARAM>(&windows));
    for (HWND only = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); only != nullptr;
         only = FindWindowExW(HWND_MESSAGE, only, nullptr, nullptr)) {
        windows.push_back(only);
    }
    for (const HWND window : windows) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner != pid) continue;
        answer.line(
            "window " + handleText(window) + " class=" + quoteWord(className(window)) +
            " message-only=" + (GetAncestor(window, GA_PARENT) == GetDesktopWindow() ? "0" : "1"));
    }
    return true;
}

bool stepWaitWindow(const Args& a, Answer& answer) {
    HWND found = nullptr;
    const DWORD pid = a.size() == 4 ? static_cast<DWORD>(number(a[3])) : 0;
    if (!waitUntil(a[2], [&] { return (found = findTopLevel(a[1], true, pid)) != nullptr; }))
        return answer.fail("no shown window of class " + a[1] + " within " + a[2] + " ms");
    answer.line("window " + handleText(found));
    return true;
}

bool stepWaitShown(const Args& a, Answer& answer) {
    const HWND window = parseHandle(a[1]);
    const bool shown = a[2] == "1";
    return waitUntil(a[3],
                     [&] { return IsWindow(window) && (IsWindowVisible(window) != 0) == shown; }) ||
           answer.fail("the window is not " + std::string(shown ? "shown" : "hidden") + " within " +
                       a[3] + " ms");
}

bool stepWaitGone(const Args& a, Answer& answer) {
    const HWND window = parseHandle(a[1]);
    return waitUntil(a[2], [&] { return !IsWindow(window); }) ||
           answer.fail("the window still exists after " + a[2] + " ms");
}

bool stepInfo(const Args& a, Answer& answer) {
    const HWND window = windowArg(a[1], answer);
    if (window == nullptr) return false;
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    RECT client{};
    GetClientRect(window, &client);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    RECT outer{};
    GetWindowRect(window, &outer);
    const LONG exStyle = GetWindowLongA(window, GWL_EXSTYLE);
    char styles[64];
    std::snprintf(styles, sizeof styles, "style=0x%08lX exstyle=0x%08lX",
                  static_cast<unsigned long>(GetWindowLongA(window, GWL_STYLE)),
                  static_cast<unsigned long>(exStyle));
    answer.line("info pid=" + std::to_string(pid) +
                " shown=" + (IsWindowVisible(window) ? "1" : "0") +
                " topmost=" + ((exStyle & WS_EX_TOPMOST) != 0 ? "1" : "0") + " " + styles +
                " class=" + quoteWord(className(window)) + " client=" + rectText(client) +
                " window=" + rectText(outer) + " xwindow=" + std::to_string(xWindow(window)) +
                " text=" + quoteWord(readText(window)));
    return true;
}

bool stepChildren(const Args& a, Answer& answer) {
    const HWND parent = windowArg(a[1], answer);
    if (parent == nullptr) return false;
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        answer.line("window " + handleText(child) + " id=" + std::to_string(GetDlgCtrlID(child)) +
                    " class=" + quoteWord(className(child)) + " shown=" +
                    (IsWindowVisible(child) ? "1" : "0") + " text=" + quoteWord(readText(child)));
    }
    return true;
}

std::string kindName(form::ElementKind kind) {
    switch (kind) {
        case form::ElementKind::HorizontalScrollBar:
            return "hscroll";
        case form::ElementKind::VerticalScrollBar:
            return "vscroll";
        case form::ElementKind::PictureBox:
            return "picture";
        case form::ElementKind::Label:
            return "label";
        case form::ElementKind::Line:
            return "line";
    }
    return "unknown";
}

// Every element of the table beside the child window that carries its control ID.
bool stepElements(const Args& a, Answer& answer) {
    const HWND form = windowArg(a[1], answer);
    if (form == nullptr) return false;
    using namespace tintwell::form;
    const Form1 atStart;
    for (const Element& e : form1Elements()) {
        const PixelRect box = toPixels(e.box, kBaseDpi);
        const HWND child = GetDlgItem(form, static_cast<int>(e.id));
        RECT actual{};
        if (child != nullptr) {
            GetWindowRect(child, &actual);
            MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&actual), 2);
        }
        const RECT expected{box.left, box.top, box.right(), box.bottom()};
        answer.line("element " + std::string(e.name) +
                    " id=" + std::to_string(static_cast<int>(e.id)) + " kind=" + kindName(e.kind) +
                    " hwnd=" + handleText(child) + " listed=" + (e.visible ? "shown" : "hidden") +
                    " found=" + (child != nullptr ? "1" : "0") +
                    " shown=" + (child != nullptr && IsWindowVisible(child) ? "1" : "0") +
                    " class=" + quoteWord(child != nullptr ? className(child) : "-") +
                    " expected=" + rectText(expected) + " actual=" + rectText(actual) +
                    " caption=" + quoteWord(utf8(stateOf(atStart, e.id).caption)) +
                    " text=" + quoteWord(child != nullptr ? readText(child) : "") +
                    " tab=" + std::to_string(e.tabIndex) +
                    " accessible=" + quoteWord(utf8(e.accessibleName)));
    }
    return true;
}

bool stepCaptions(const Args&, Answer& answer) {
    for (const auto& [key, text] : form::captions::kAll) {
        answer.line("caption " + std::string(key) + " " + quoteWord(utf8(text)));
    }
    return true;
}

bool stepNames(const Args&, Answer& answer) {
    const auto ascii = [](std::wstring_view name) { return std::string(name.begin(), name.end()); };
    answer.line("name form-class " + ascii(app::win32::kFormClass));
    answer.line("name tray-window-class " + ascii(platform::win32::kMessageWindowClass));
    answer.line("name hidden-window-class " + ascii(platform::win32::kMessageWindowClass));
    answer.line("name tray-callback " + std::to_string(platform::win32::kTrayCallbackMessage));
    return true;
}

bool stepScroll(const Args& a, Answer& answer) {
    const HWND form = parseHandle(a[1]);
    const HWND bar = windowArg(a[2], answer);
    if (bar == nullptr) return false;
    const std::string& code = a[3];
    int request = -1;
    WORD thumb = 0;
    if (code == "lineup") request = SB_LINEUP;
    if (code == "linedown") request = SB_LINEDOWN;
    if (code == "pageup") request = SB_PAGEUP;
    if (code == "pagedown") request = SB_PAGEDOWN;
    if (code == "thumb") {
        request = SB_THUMBPOSITION;
        thumb = static_cast<WORD>(number(a.size() == 5 ? a[4] : "0"));
    }
    if (request < 0) return answer.fail("not a scroll code: " + code);
    const bool vertical = (GetWindowLongA(bar, GWL_STYLE) & SBS_VERT) != 0;
    return sendTimed(form, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(request, thumb),
                     reinterpret_cast<LPARAM>(bar)) ||
           answer.fail(errorText("the scroll was not handled in time"));
}

bool stepSbpos(const Args& a, Answer& answer) {
    DWORD_PTR position = 0;
    if (!sendTimed(parseHandle(a[1]), SBM_GETPOS, 0, 0, &position))
        return answer.fail(errorText("SBM_GETPOS"));
    answer.line("pos " + std::to_string(static_cast<int>(position)));
    return true;
}

// Posts a key press (down and up) to a window.
bool postKey(HWND window, WPARAM key) {
    const UINT scan = MapVirtualKeyA(static_cast<UINT>(key), MAPVK_VK_TO_VSC);
    const LPARAM down = 1 | (static_cast<LPARAM>(scan) << 16);
    const LPARAM up = down | (LPARAM{1} << 30) | (LPARAM{1} << 31);
    return PostMessageA(window, WM_KEYDOWN, key, down) && PostMessageA(window, WM_KEYUP, key, up);
}

bool stepMenuPick(const Args& a, Answer& answer) {
    HWND menu = nullptr;
    if (!waitUntil(a[2], [&] { return (menu = findTopLevel("#32768", true)) != nullptr; }))
        return answer.fail("no popup menu within " + a[2] + " ms");
    for (long n = 0; n < number(a[1]); ++n) {
        if (!postKey(menu, VK_DOWN)) return answer.fail(errorText("PostMessage"));
    }
    if (!postKey(menu, VK_RETURN)) return answer.fail(errorText("PostMessage"));
    return waitUntil(a[2], [&] { return !IsWindow(menu) || !IsWindowVisible(menu); }) ||
           answer.fail("the popup menu is still open after " + a[2] + " ms");
}

constexpr char kSettingKey[] = "Software\\VB and VBA Program Settings\\col\\col";
constexpr char kSettingValue[] = "col";

bool stepSettingGet(const Args&, Answer& answer) {
    char text[256] = {};
    DWORD size = sizeof text - 1;
    DWORD type = 0;
    const LSTATUS status =
        RegGetValueA(HKEY_CURRENT_USER, kSettingKey, kSettingValue, RRF_RT_ANY, &type, text, &size);
    if (status == ERROR_FILE_NOT_FOUND) {
        answer.line("setting-none");
        return true;
    }
    if (status != ERROR_SUCCESS) return answer.fail("RegGetValue: error " + std::to_string(status));
    if (type != REG_SZ) return answer.fail("the setting is not a string");
    answer.line("setting " + quoteWord(text));
    return true;
}

bool stepSettingSet(const Args& a, Answer& answer) {
    const LSTATUS status = RegSetKeyValueA(HKEY_CURRENT_USER, kSettingKey, kSettingValue, REG_SZ,
                                           a[1].c_str(), static_cast<DWORD>(a[1].size() + 1));
    return status == ERROR_SUCCESS ||
           answer.fail("RegSetKeyValue: error " + std::to_string(status));
}

bool stepSettingDelete(const Args&, Answer& answer) {
    const LSTATUS status = RegDeleteKeyValueA(HKEY_CURRENT_USER, kSettingKey, kSettingValue);
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND ||
           answer.fail("RegDeleteKeyValue: error " + std::to_string(status));
}

std::string handleOf(LONG value) {
    return handleText(reinterpret_cast<HWND>(static_cast<std::intptr_t>(value)));
}

LONG handleValue(const std::string& text) {
    return static_cast<LONG>(reinterpret_cast<std::intptr_t>(parseHandle(text)));
}

void answerHookTable(const std::vector<HookSlot>& table, Answer& answer) {
    for (const HookSlot& row : table) {
        answer.line(
            "slot " + std::to_string(row.index) + " owner=" + std::to_string(row.slot.ownerPid) +
            " receiver=" + handleOf(row.slot.receiver) + " watched=" + handleOf(row.slot.watched));
    }
}

bool stepHookTable(const Args&, Answer& answer) {
    std::vector<HookSlot> table;
    std::string reason;
    if (!readHookTable(table, reason)) return answer.fail(reason);
    answerHookTable(table, answer);
    return true;
}

// Whether the slots of process pid watch exactly the windows wanted, in any order.
bool watchesExactly(const std::vector<HookSlot>& table, DWORD pid, std::vector<LONG> wanted) {
    std::size_t owned = 0;
    for (const HookSlot& row : table) {
        if (row.slot.ownerPid != pid) continue;
        ++owned;
        bool matched = false;
        for (auto it = wanted.begin(); it != wanted.end() && !matched; ++it) {
            if (*it == row.slot.watched) {
                wanted.erase(it);
                matched = true;
            }
        }
        if (!matched) return false;
    }
    return owned > 0 && wanted.empty();
}

bool stepWaitWatched(const Args& a, Answer& answer) {
    const auto pid = static_cast<DWORD>(number(a[1]));
    std::vector<LONG> wanted;
    for (std::size_t n = 3; n < a.size(); ++n) wanted.push_back(handleValue(a[n]));
    std::vector<HookSlot> table;
    std::string reason;
    const bool reached = waitUntil(a[2], [&] {
        reason.clear();
        return readHookTable(table, reason) && watchesExactly(table, pid, wanted);
    });
    answerHookTable(table, answer);
    return reached || answer.fail(reason.empty() ? "the hooks watch other windows after " + a[2] +
                                                       " ms (the table is above)"
                                                 : reason);
}

// Sends the receiver of the slot of process PID that watches BOX a report as
// the hook DLL does, naming window WND, message MSG and wParam WP, sent now,
// changed as FORGERY says:
//   slot        nothing: the slot's token, the right size, sent now
//   none        without its token (and what follows it)
//   zero        an all-zero token
//   flipped     the slot's token with one bit of word 1 changed; flip0..flip3
//               with one bit of that word changed
//   short       one byte short          long    four bytes longer
//   other-slot  naming another slot than the receiver's, with its token
//   stale       sent longer ago than the DLL waits
//   ahead       sent a second from now (a send time no DLL can have given)
bool stepForgeReport(const Args& a, Answer& answer) {
    namespace hookdll = platform::win32::hookdll;
    const auto pid = static_cast<DWORD>(number(a[1]));
    const LONG box = handleValue(a[2]);
    const std::string& forgery = a[6];
    static constexpr std::string_view kForgeries[] = {
        "slot",  "none",  "zero", "flipped",    "flip0", "flip1", "flip2",
        "flip3", "short", "long", "other-slot", "stale", "ahead"};
    if (std::find(std::begin(kForgeries), std::end(kForgeries), forgery) == std::end(kForgeries))
        return answer.fail("no forgery " + forgery);
    std::vector<HookSlot> table;
    std::string reason;
    if (!readHookTable(table, reason)) return answer.fail(reason);
    const HookSlot* row = nullptr;
    for (const HookSlot& candidate : table) {
        if (candidate.slot.ownerPid == pid && candidate.slot.watched == box) row = &candidate;
    }
    if (row == nullptr) return answer.fail("no slot of process " + a[1] + " watches " + a[2]);
    // The report and four bytes beyond it, for the long one.
    struct {
        hookdll::Report report;
        std::uint32_t beyond;
    } data{};
    hookdll::Report& report = data.report;
    report.slot = forgery == "other-slot" ? (row->index + 1) % hookdll::kSlotCount : row->index;
    report.wnd = handleValue(a[3]);
    report.msg = static_cast<std::int32_t>(number(a[4]));
    report.wp = static_cast<std::int32_t>(number(a[5]));
    report.lp = static_cast<std::int32_t>(kEnterKeyData);
    if (forgery != "zero" && forgery != "none") {
        std::memcpy(report.token, row->slot.token, sizeof report.token);
    }
    if (forgery == "flipped") report.token[1] ^= 0x40;
    if (forgery.size() == 5 && forgery.compare(0, 4, "flip") == 0) {
        report.token[forgery[4] - '0'] ^= 0x40;
    }
    report.sentAt = GetTickCount();
    if (forgery == "stale") report.sentAt -= hookdll::kReportTimeoutMs + 1000;
    if (forgery == "ahead") report.sentAt += 1000;
    COPYDATASTRUCT copy{};
    copy.dwData = hookdll::kReportTag;
    copy.cbData = forgery == "none"    ? offsetof(hookdll::Report, token)
                  : forgery == "short" ? sizeof report - 1
                  : forgery == "long"  ? sizeof report + sizeof data.beyond
                                       : sizeof report;
    copy.lpData = &data;
    DWORD_PTR accepted = 0;
    if (!sendTimed(reinterpret_cast<HWND>(static_cast<std::intptr_t>(row->slot.receiver)),
                   WM_COPYDATA, reinterpret_cast<WPARAM>(parseHandle(a[2])),
                   reinterpret_cast<LPARAM>(&copy), &accepted)) {
        return answer.fail(errorText("the report was not handled in time"));
    }
    answer.line(std::string("forged accepted=") + (accepted != 0 ? "1" : "0"));
    return true;
}

// The size of a file in bytes; -1 when it cannot be read.
long long fileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return -1;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::string fileText(const std::string& path) {
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        text.append(buffer, got);
    CloseHandle(file);
    return text;
}

// Enter to transcript line, timed on the performance counter, n times.
bool stepTimedEnter(const Args& a, Answer& answer) {
    const HWND box = parseHandle(a[1]);
    const HWND frame = parseHandle(a[2]);
    const std::string& transcript = a[3];
    const std::string& log = a[4];
    const std::wstring text = wide(a[5]);
    const long runs = number(a[6]);
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    std::string times;
    for (long run = 1; run <= runs; ++run) {
        if (!sendTimed(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())))
            return answer.fail(errorText("WM_SETTEXT"));
        const long long before = fileSize(transcript);
        LARGE_INTEGER started{};
        QueryPerformanceCounter(&started);
        if (!postEnter(box, true, true)) return answer.fail(errorText("PostMessage"));
        const bool arrived = waitUntil(
            "20000",
            [&] {
                if (fileSize(transcript) <= before) return false;
                const std::string written = fileText(transcript);
                return !written.empty() && written.back() == '\n';
            },
            1);
        LARGE_INTEGER ended{};
        QueryPerformanceCounter(&ended);
        if (!arrived) {
            return answer.fail("no line in " + transcript + " after Enter " + std::to_string(run));
        }
        const double ms = 1000.0 * static_cast<double>(ended.QuadPart - started.QuadPart) /
                          static_cast<double>(frequency.QuadPart);
        char value[32];
        std::snprintf(value, sizeof value, " %.2f", ms);
        times += value;
        // Everything posted to the stand-in before the marker is handled once it logs the marker.
        const std::string marker = "marker " + std::to_string(1000000 + run) + "\n";
        if (!PostMessageA(frame, kMarkerMessage, 1000000 + run, 0) ||
            !waitUntil("20000", [&] { return fileText(log).find(marker) != std::string::npos; })) {
            return answer.fail("the stand-in did not log " + marker);
        }
    }
    answer.line("timed-enter-ms" + times);
    return true;
}

// tintwell-fade's command run in the driver: the same engine and code as tintwell-fade.exe, without
// a Wine process per call. Its standard input and output are in memory.
class TextInput final : public tools::ByteInput {
public:
    explicit TextInput(std::string bytes) : bytes_(std::move(bytes)) {}
    std::ptrdiff_t read(char* buffer, std::size_t size, std::error_code&) override {
        const std::size_t n = std::min(size, bytes_.size() - at_);
        std::memcpy(buffer, bytes_.data() + at_, n);
        at_ += n;
        return static_cast<std::ptrdiff_t>(n);
    }

private:
    std::string bytes_;
    std::size_t at_ = 0;
};

class TextOutput final : public tools::ByteOutput {
public:
    bool write(std::string_view bytes, std::error_code&) override {
        text.append(bytes);
        return true;
    }
    std::string text;
};

bool stepFadeCommand(const Args& a, Answer& answer) {
    TextInput in(a[1]);
    TextOutput out;
    TextOutput err;
    platform::stdlib::StdFileStore files;
    tools::CommandEnvironment environment;
    environment.files = &files;
    const int status = tools::RunFadeCommand(std::vector<std::string>(a.begin() + 2, a.end()), in,
                                             out, err, environment);
    for (const auto& [kind, text] : {std::pair{"out", out.text}, std::pair{"err", err.text}}) {
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            answer.line(std::string(kind) + " " + quoteWord(line));
        }
    }
    answer.line("status " + std::to_string(status));
    return true;
}

bool stepDpi(const Args&, Answer& answer) {
    const HDC screen = GetDC(nullptr);
    answer.line("dpi " + std::to_string(GetDeviceCaps(screen, LOGPIXELSY)));
    ReleaseDC(nullptr, screen);
    return true;
}

bool stepAcp(const Args&, Answer& answer) {
    answer.line("acp " + std::to_string(GetACP()));
    return true;
}

bool stepHelp(const Args&, Answer& answer);

struct Step {
    std::string_view verb;
    std::size_t fewest;  // words after the verb
    std::size_t most;
    bool (*run)(const Args& words, Answer& answer);
    std::string_view usage;  // the words after the verb, and what the step does and answers
};

constexpr std::size_t kAny = 1000;

// Every step. HWND arguments are decimal or 0x-prefixed; MS is a bound in milliseconds.
constexpr Step kSteps[] = {
    {"command", 2, 2, stepCommand,
     "CLASS TEXT: WM_COPYDATA text command to the top-level window of that class"},
    {"settext", 2, 2, stepSettext, "HWND TEXT: WM_SETTEXT"},
    {"settext-hex", 2, 2, stepSettextHex,
     "HWND HEX: WM_SETTEXT with these bytes (two hex digits each; - for none), as ANSI text"},
    {"gettext", 1, 1, stepGettext, "HWND: answers \"text TEXT\""},
    {"gettext-hex", 1, 1, stepGettextHex,
     "HWND: answers \"hex HEX\", the ANSI text's bytes (- for none)"},
    {"post-enter", 2, 2, stepPostEnter,
     "HWND keydown|char|both: posts WM_KEYDOWN VK_RETURN, WM_CHAR 13 or both"},
    {"marker", 2, 2, stepMarker, "HWND N: posts the stand-in's marker message with N"},
    {"click", 1, 1, stepClick, "HWND: sends WM_LBUTTONDOWN then WM_LBUTTONUP"},
    {"post-click", 1, 1, stepClick,
     "HWND: posts them instead (a click that opens a menu or a dialog, or ends the program)"},
    {"post", 4, 4, stepPost, "HWND MSG WP LP: PostMessage (numbers)"},
    {"send", 4, 4, stepSend,
     "HWND MSG WP LP: SendMessage (numbers, waiting at most 10 s); answers \"result N\""},
    {"sync", 1, 1, stepSync,
     "HWND: returns once the window's thread has handled what was sent to it before"},
    {"terminate", 1, 1, stepTerminate, "PID: ends that process and waits until it is gone"},
    {"suspend", 1, 1, stepSuspend, "PID: suspends every thread of that process (it hangs)"},
    {"resume", 1, 1, stepSuspend, "PID: resumes every thread of that process"},
    {"lookups", 0, 0, stepLookups,
     "answers the client's windows as the program finds them: \"lookups chat-input=.. "
     "im-input1=.. im-input2=.. im-send=..\""},
    {"find", 1, 2, stepFind,
     "CLASS [PID]: answers \"window HWND\", a top-level window of that class, shown or hidden, of "
     "that process if given (0x0 when there is none)"},
    {"windows-of", 1, 1, stepWindowsOf,
     "PID: answers \"window HWND class=.. message-only=0|1\" for every top-level and message-only "
     "window of that process"},
    {"wait-window", 2, 3, stepWaitWindow,
     "CLASS MS [PID]: waits until a shown top-level window of that class (of that process if "
     "given) exists; answers \"window HWND\""},
    {"wait-shown", 3, 3, stepWaitShown, "HWND 0|1 MS: waits until the window is hidden or shown"},
    {"wait-gone", 2, 2, stepWaitGone, "HWND MS: waits until the window no longer exists"},
    {"info", 1, 1, stepInfo,
     "HWND: answers \"info pid=.. shown=0|1 topmost=0|1 style=.. exstyle=.. class=.. "
     "client=X,Y,W,H window=X,Y,W,H xwindow=N text=..\" (rectangles on the screen; xwindow: "
     "the X window that shows it, 0 for none)"},
    {"children", 1, 1, stepChildren,
     "HWND: answers \"window HWND id=.. class=.. shown=0|1 text=..\" for each child"},
    {"elements", 1, 1, stepElements,
     "FORM: one line per row of the main window's element table: \"element NAME id=.. kind=.. "
     "hwnd=.. listed=shown|hidden found=0|1 shown=0|1 class=.. expected=L,T,W,H actual=L,T,W,H "
     "caption=.. text=.. tab=N accessible=..\" (kind: hscroll, vscroll, picture, label or line; "
     "expected: the table's box in pixels at 96 DPI; actual: the child's box in FORM's client "
     "area; caption: a label's caption at start, from the model; text: the child's text now; "
     "tab: the place in the focus order, -1 for none; accessible: the table's accessible name)"},
    {"captions", 0, 0, stepCaptions,
     "answers \"caption KEY TEXT\" for every caption text of the program"},
    {"names", 0, 0, stepNames,
     "answers \"name KEY VALUE\" for the program's window classes and the tray icon's message"},
    {"scroll", 3, 4, stepScroll,
     "FORM BAR CODE [N]: sends WM_HSCROLL or WM_VSCROLL (by the bar's kind) for BAR to FORM; "
     "CODE lineup, linedown, pageup, pagedown or thumb (to position N)"},
    {"sbpos", 1, 1, stepSbpos, "BAR: answers \"pos N\" (SBM_GETPOS)"},
    {"menu-pick", 2, 2, stepMenuPick,
     "N MS: waits for the popup menu, moves down to its Nth item with posted arrow keys, chooses "
     "it with Enter and waits until the menu closes"},
    {"setting-get", 0, 0, stepSettingGet,
     "answers \"setting TEXT\" or \"setting-none\" for the stored colour count"},
    {"setting-set", 1, 1, stepSettingSet, "TEXT: stores TEXT as the colour count"},
    {"setting-delete", 0, 0, stepSettingDelete, "removes the stored colour count"},
    {"hook-table", 0, 0, stepHookTable,
     "answers \"slot N owner=PID receiver=HWND watched=HWND\" for every claimed slot of the "
     "user's hook table (the table the hooks report from, found by its name)"},
    {"wait-watched", 2, kAny, stepWaitWatched,
     "PID MS [HWND]...: waits until the slots that process owns watch exactly these windows "
     "(in any order; 0x0 for a slot that watches none); answers the table"},
    {"forge-report", 6, 6, stepForgeReport,
     "PID BOX WND MSG WP FORGERY: sends a report as the hook DLL does to the receiver of PID's "
     "slot watching BOX, sent now, with the slot's token (FORGERY slot) or forged: none, zero, "
     "flipped, flip0..flip3 (a token word), short, long, other-slot, stale or ahead (its send "
     "time); answers \"forged accepted=0|1\""},
    {"timed-enter", 6, 6, stepTimedEnter,
     "BOX FRAME TRANSCRIPT LOG TEXT N: N times writes TEXT into BOX, posts Enter (both) and times "
     "it until the TRANSCRIPT file has a new line, then waits until the stand-in (FRAME, log "
     "file LOG) has handled everything posted; answers \"timed-enter-ms T1 T2 ..\" (Windows "
     "paths)"},
    {"fade-command", 1, kAny, stepFadeCommand,
     "INPUT [ARG]...: runs tintwell-fade's command with these arguments and INPUT as its "
     "standard input; answers \"out LINE\" for each line it writes, \"err LINE\" for each "
     "error line, then \"status N\" (its exit status)"},
    {"dpi", 0, 0, stepDpi, "answers \"dpi N\" (the screen's LOGPIXELSY)"},
    {"acp", 0, 0, stepAcp, "answers \"acp N\" (the ANSI code page)"},
    {"help", 0, 0, stepHelp, "answers \"step VERB USAGE\" for every step"},
};

bool stepHelp(const Args&, Answer& answer) {
    for (const Step& step : kSteps) {
        answer.line("step " + std::string(step.verb) + " " + quoteWord(step.usage));
    }
    return true;
}

// Runs one line; the answer's lines and the reason of a failure go to answer.
bool runLine(const std::string& line, Answer& answer) {
    const auto words = splitWords(line);
    if (!words) return answer.fail("a quote is not closed");
    if (words->empty()) return answer.fail("an empty step");
    for (const Step& step : kSteps) {
        if ((*words)[0] != step.verb) continue;
        const std::size_t count = words->size() - 1;
        if (count < step.fewest || count > step.most) {
            return answer.fail("usage: " + std::string(step.verb) + " " + std::string(step.usage));
        }
        SetLastError(0);
        if (step.run(*words, answer)) return true;
        return answer.reason().empty() ? answer.fail(errorText((*words)[0] + " failed")) : false;
    }
    return answer.fail("no step " + quoteWord((*words)[0]) + " (help lists them)");
}

void send(const Answer& answer, bool ok) {
    std::string text = answer.lines();
    std::string reason = answer.reason();
    for (char& c : reason) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    text += ok ? "done ok\n" : "done failed " + reason + "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

}  // namespace
}  // namespace tintwell::e2e::driver

int main() {
    using namespace tintwell::e2e::driver;
    // Lines end in "\n" only, both ways.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    Answer greeting;
    greeting.line("driver pid=" + std::to_string(GetCurrentProcessId()));
    send(greeting, true);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        Answer answer;
        const bool ok = runLine(line, answer);
        send(answer, ok);
    }
    return 0;
}
