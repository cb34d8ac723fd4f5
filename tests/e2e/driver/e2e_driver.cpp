// Test driver for the end-to-end tests: commands, key messages, clicks and window queries for the
// programs under test.
//
// e2e-driver.exe STEP [; STEP]...   runs the steps in order; stops at the first failure.
// HWND arguments are decimal or 0x-prefixed; MS is a bound in milliseconds.
//   command CLASS TEXT        WM_COPYDATA text command to the top-level window of that class
//   settext HWND TEXT         WM_SETTEXT
//   settext-hex HWND HEX      WM_SETTEXT with these bytes (two hex digits each; "-" for none)
//   gettext HWND              prints "text <the window's text>"
//   gettext-hex HWND          prints "hex <the text's bytes as hex digits>"
//   post-enter HWND WHICH     posts the Enter key: keydown (WM_KEYDOWN VK_RETURN), char (WM_CHAR
//   13) or both marker HWND N             posts e2e::kMarkerMessage with N click HWND sends
//   WM_LBUTTONDOWN then WM_LBUTTONUP, both with 0 and 0 post-click HWND           posts them
//   instead (for clicks that open a menu or end the program) send HWND MSG WP LP       SendMessage
//   (numbers); prints "result N" post HWND MSG WP LP       PostMessage (numbers) sync HWND returns
//   once the window's thread has handled what was sent to it before terminate PID             ends
//   that process and waits until it is gone lookups                   prints the client's windows
//   as the program finds them:
//                             "lookups chat-input=.. im-input1=.. im-input2=.. im-send=.."
//   find CLASS [PID]          prints "window HWND" of a top-level window of that class, shown or
//                             hidden, of that process if given (0x0 when there is none)
//   wait-window CLASS MS      waits until a shown top-level window of that class exists; prints
//   "window HWND" wait-shown HWND 0|1 MS    waits until the window is hidden (0) or shown (1)
//   wait-gone HWND MS         waits until the window no longer exists
//   info HWND                 prints "info pid=.. shown=0|1 topmost=0|1 style=.. exstyle=..
//   class=..
//                             client=X,Y,W,H window=X,Y,W,H text=.." (rectangles on the screen)
//   child HWND ID             prints "window HWND" of the child with that control ID (0x0 when
//   none) elements FORM             one line per element of the main window's element table:
//                             "element NAME id=.. hwnd=.. listed=shown|hidden found=0|1 shown=0|1
//                             class=.. expected=L,T,W,H actual=L,T,W,H text=.." (expected: the
//                             table's box in pixels at 96 DPI; actual: the child's box in FORM's
//                             client area)
//   scroll FORM BAR CODE [N]  sends WM_HSCROLL or WM_VSCROLL (by the bar's kind) for BAR to FORM;
//                             CODE lineup, linedown, pageup, pagedown or thumb (to position N)
//   sbpos BAR                 prints "pos N" (SBM_GETPOS)
//   menu-pick N MS            waits for the popup menu, moves down to its Nth item (from 1) with
//                             posted arrow keys and chooses it with Enter, then waits until it
//                             closes
//   setting-get               prints "setting TEXT" or "setting-none" for the stored colour count
//   setting-set TEXT          stores TEXT as the colour count; setting-delete removes it
//   hook-table DLL            prints "slot N owner=PID receiver=HWND watched=HWND" for every
//                             claimed slot of the user's hook table (the table the hooks report
//                             from; found by its name, DLL is not used)
//   wait-watched DLL PID MS [HWND]...
//                             waits until the slots that process owns watch exactly these windows
//                             (in any order; 0x0 for a slot that watches none); prints the table
//   forge-report PID BOX WND MSG WP TOKEN
//                             sends a report as the hook DLL does to the receiver of PID's slot
//                             watching BOX, with the slot's TOKEN (slot), zero, flipped or none;
//                             prints "forged accepted=0|1"
//   timed-enter BOX FRAME TRANSCRIPT LOG TEXT N
//                             N times: writes TEXT into BOX, posts the Enter key (both) and times
//                             it until the TRANSCRIPT file has a new line, then waits until the
//                             stand-in (FRAME, log file LOG) has handled everything posted; prints
//                             "timed-enter-ms T1 T2 .." (Linux paths are not accepted: give Windows
//                             ones)
//   dpi                       prints "dpi N" (the screen's LOGPIXELSY)
//   acp                       prints "acp N" (the ANSI code page)
// Exit status: 0 when every step succeeded, 1 otherwise (the failing step is printed).
// With the environment variable E2E_DRIVER_TRACE naming a file (a Windows path), each run appends
// "begin PID ARGS" when it starts and "end PID" or "fail PID error=N STEP" when it stops.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "form/elements.h"
#include "platform/win32/hookdll/shared_table.h"
#include "tests/e2e/e2e_protocol.h"

namespace tintwell::e2e::driver {
namespace {

constexpr UINT kSendTimeoutMs = 10000;
// Key-down of Enter: repeat count 1, scan code 0x1C; the character shares it.
constexpr LPARAM kEnterKeyData = 0x001C0001;

using Args = std::vector<std::string>;

bool sendCommand(const std::string& className, const std::string& text) {
    const HWND target = FindWindowA(className.c_str(), nullptr);
    if (target == nullptr) {
        std::printf("no window of class %s\n", className.c_str());
        return false;
    }
    COPYDATASTRUCT data{};
    data.dwData = kCommandTag;
    data.cbData = static_cast<DWORD>(text.size());
    data.lpData = const_cast<char*>(text.data());
    DWORD_PTR result = 0;
    const LRESULT sent =
        SendMessageTimeoutA(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_NORMAL,
                            kSendTimeoutMs, &result);
    return sent != 0 && result != 0;
}

std::string readText(HWND window) {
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

// The lookups the program makes in the client's window tree.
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
    const std::string caption = readText(child);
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

constexpr char kSettingKey[] = "Software\\VB and VBA Program Settings\\col\\col";
constexpr char kSettingValue[] = "col";
constexpr DWORD kPollMs = 10;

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

std::string className(HWND window) {
    char name[256] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string rectText(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," +
           std::to_string(r.right - r.left) + "," + std::to_string(r.bottom - r.top);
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

bool sendTimed(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
               DWORD_PTR* result = nullptr) {
    DWORD_PTR ignored = 0;
    return SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, kSendTimeoutMs,
                               result != nullptr ? result : &ignored) != 0;
}

bool printInfo(HWND window) {
    if (!IsWindow(window)) return false;
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    RECT client{};
    GetClientRect(window, &client);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    RECT outer{};
    GetWindowRect(window, &outer);
    const LONG exStyle = GetWindowLongA(window, GWL_EXSTYLE);
    std::printf(
        "info pid=%lu shown=%d topmost=%d style=0x%08lX exstyle=0x%08lX class=%s client=%s "
        "window=%s "
        "text=%s\n",
        static_cast<unsigned long>(pid), IsWindowVisible(window) ? 1 : 0,
        (exStyle & WS_EX_TOPMOST) != 0 ? 1 : 0,
        static_cast<unsigned long>(GetWindowLongA(window, GWL_STYLE)),
        static_cast<unsigned long>(exStyle), className(window).c_str(), rectText(client).c_str(),
        rectText(outer).c_str(), readText(window).c_str());
    return true;
}

// Every element of the table beside the child window that carries its control ID.
bool printElements(HWND form) {
    if (!IsWindow(form)) return false;
    using namespace tintwell::form;
    for (const Element& e : form1Elements()) {
        const PixelRect box = toPixels(e.box, kBaseDpi);
        const HWND child = GetDlgItem(form, static_cast<int>(e.id));
        RECT actual{};
        if (child != nullptr) {
            GetWindowRect(child, &actual);
            MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&actual), 2);
        }
        const RECT expected{box.left, box.top, box.right(), box.bottom()};
        std::printf(
            "element %.*s id=%d hwnd=%s listed=%s found=%d shown=%d class=%s expected=%s actual=%s "
            "text=%s\n",
            static_cast<int>(e.name.size()), e.name.data(), static_cast<int>(e.id),
            handleText(child).c_str(), e.visible ? "shown" : "hidden", child != nullptr ? 1 : 0,
            child != nullptr && IsWindowVisible(child) ? 1 : 0,
            child != nullptr ? className(child).c_str() : "-", rectText(expected).c_str(),
            rectText(actual).c_str(), child != nullptr ? readText(child).c_str() : "");
    }
    return true;
}

bool scroll(HWND form, HWND bar, const std::string& code, const std::string& position) {
    int request = -1;
    WORD thumb = 0;
    if (code == "lineup") request = SB_LINEUP;
    if (code == "linedown") request = SB_LINEDOWN;
    if (code == "pageup") request = SB_PAGEUP;
    if (code == "pagedown") request = SB_PAGEDOWN;
    if (code == "thumb") {
        request = SB_THUMBPOSITION;
        thumb = static_cast<WORD>(number(position));
    }
    if (request < 0 || !IsWindow(bar)) return false;
    const bool vertical = (GetWindowLongA(bar, GWL_STYLE) & SBS_VERT) != 0;
    return sendTimed(form, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(request, thumb),
                     reinterpret_cast<LPARAM>(bar));
}

// Posts a key press (down and up) to a window.
bool postKey(HWND window, WPARAM key) {
    const UINT scan = MapVirtualKeyA(static_cast<UINT>(key), MAPVK_VK_TO_VSC);
    const LPARAM down = 1 | (static_cast<LPARAM>(scan) << 16);
    const LPARAM up = down | (LPARAM{1} << 30) | (LPARAM{1} << 31);
    return PostMessageA(window, WM_KEYDOWN, key, down) && PostMessageA(window, WM_KEYUP, key, up);
}

bool menuPick(const std::string& item, const std::string& ms) {
    HWND menu = nullptr;
    if (!waitUntil(ms, [&] { return (menu = findTopLevel("#32768", true)) != nullptr; })) {
        std::printf("no popup menu\n");
        return false;
    }
    for (long n = 0; n < number(item); ++n) {
        if (!postKey(menu, VK_DOWN)) return false;
    }
    if (!postKey(menu, VK_RETURN)) return false;
    return waitUntil(ms, [&] { return !IsWindow(menu) || !IsWindowVisible(menu); });
}

bool settingGet() {
    char text[256] = {};
    DWORD size = sizeof text - 1;
    DWORD type = 0;
    const LSTATUS status =
        RegGetValueA(HKEY_CURRENT_USER, kSettingKey, kSettingValue, RRF_RT_ANY, &type, text, &size);
    if (status == ERROR_FILE_NOT_FOUND) {
        std::printf("setting-none\n");
        return true;
    }
    if (status != ERROR_SUCCESS || type != REG_SZ) return false;
    std::printf("setting %s\n", text);
    return true;
}

bool settingSet(const std::string& text) {
    return RegSetKeyValueA(HKEY_CURRENT_USER, kSettingKey, kSettingValue, REG_SZ, text.c_str(),
                           static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
}

bool settingDelete() {
    const LSTATUS status = RegDeleteKeyValueA(HKEY_CURRENT_USER, kSettingKey, kSettingValue);
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

// The hook table: the user's file mapping that SubclassHook creates and the
// hook DLL reads (platform/win32/hookdll/shared_table.h). It is found by its
// name; the hook steps' DLL argument is no longer needed to find it.
namespace hookdll = tintwell::platform::win32::hookdll;

struct SlotRow {
    int index;
    hookdll::SlotCopy slot;
};

// The claimed slots; false when the table is missing or not trusted. A slot
// being rewritten (for a moment, by a claim or release) is read again.
bool readHookTable(const std::string& /*dll*/, std::vector<SlotRow>& table) {
    HANDLE mapping = nullptr;
    const hookdll::Table* view = nullptr;
    if (!hookdll::openTableForReading(mapping, view)) return false;
    bool settled = false;
    for (int attempt = 0; attempt < 100 && !settled; ++attempt) {
        if (attempt > 0) Sleep(1);
        table.clear();
        settled = true;
        for (int n = 0; n < hookdll::kSlotCount; ++n) {
            SlotRow row{n, {}};
            if (!hookdll::readSlot(*view, n, row.slot)) {
                settled = false;
            } else if (row.slot.ownerPid != 0) {
                table.push_back(row);
            }
        }
    }
    hookdll::closeTable(mapping, view);
    return settled;
}

std::string handleOf(LONG value) {
    return handleText(reinterpret_cast<HWND>(static_cast<std::intptr_t>(value)));
}

void printHookTable(const std::vector<SlotRow>& table) {
    for (const SlotRow& row : table) {
        std::printf("slot %d owner=%lu receiver=%s watched=%s\n", row.index,
                    static_cast<unsigned long>(row.slot.ownerPid),
                    handleOf(row.slot.receiver).c_str(), handleOf(row.slot.watched).c_str());
    }
}

// Whether the slots of process pid watch exactly the windows wanted, in any order.
bool watchesExactly(const std::vector<SlotRow>& table, DWORD pid, std::vector<LONG> wanted) {
    std::size_t owned = 0;
    for (const SlotRow& row : table) {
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

LONG handleValue(const std::string& text) {
    return static_cast<LONG>(reinterpret_cast<std::intptr_t>(parseHandle(text)));
}

bool waitWatched(const Args& step) {
    const std::string& path = step[1];
    const auto pid = static_cast<DWORD>(number(step[2]));
    std::vector<LONG> wanted;
    for (std::size_t n = 4; n < step.size(); ++n) wanted.push_back(handleValue(step[n]));
    std::vector<SlotRow> table;
    const bool reached = waitUntil(
        step[3], [&] { return readHookTable(path, table) && watchesExactly(table, pid, wanted); });
    printHookTable(table);
    return reached;
}

// forge-report PID BOX WND MSG WP TOKEN: sends the receiver of the slot of
// process PID that watches BOX a report as the hook DLL does, naming window
// WND, message MSG and wParam WP, with the slot's token (TOKEN slot), an
// all-zero one (zero), the slot's with one bit changed (flipped) or no token
// at all (none: the report without its token field). Prints "forged
// accepted=1" when the receiver took it, "forged accepted=0" when it did not.
bool forgeReport(const Args& step) {
    const auto pid = static_cast<DWORD>(number(step[1]));
    const LONG box = handleValue(step[2]);
    const std::string& token = step[6];
    std::vector<SlotRow> table;
    if (!readHookTable("", table)) return false;
    const SlotRow* row = nullptr;
    for (const SlotRow& candidate : table) {
        if (candidate.slot.ownerPid == pid && candidate.slot.watched == box) row = &candidate;
    }
    if (row == nullptr) {
        std::printf("no slot of process %lu watches %s\n", static_cast<unsigned long>(pid),
                    step[2].c_str());
        return false;
    }
    hookdll::Report report{};
    report.slot = row->index;
    report.wnd = handleValue(step[3]);
    report.msg = static_cast<std::int32_t>(number(step[4]));
    report.wp = static_cast<std::int32_t>(number(step[5]));
    report.lp = static_cast<std::int32_t>(kEnterKeyData);
    if (token == "slot" || token == "flipped") {
        std::memcpy(report.token, row->slot.token, sizeof report.token);
        if (token == "flipped") report.token[1] ^= 0x40;
    } else if (token != "zero" && token != "none") {
        return false;
    }
    COPYDATASTRUCT data{};
    data.dwData = hookdll::kReportTag;
    data.cbData = token == "none" ? offsetof(hookdll::Report, token) : sizeof report;
    data.lpData = &report;
    DWORD_PTR accepted = 0;
    if (!sendTimed(reinterpret_cast<HWND>(static_cast<std::intptr_t>(row->slot.receiver)),
                   WM_COPYDATA, reinterpret_cast<WPARAM>(parseHandle(step[2])),
                   reinterpret_cast<LPARAM>(&data), &accepted)) {
        return false;
    }
    std::printf("forged accepted=%d\n", accepted != 0 ? 1 : 0);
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
bool timedEnter(const Args& step) {
    const HWND box = parseHandle(step[1]);
    const HWND frame = parseHandle(step[2]);
    const std::string& transcript = step[3];
    const std::string& log = step[4];
    const std::string& text = step[5];
    const long runs = number(step[6]);
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    std::string times;
    for (long run = 1; run <= runs; ++run) {
        if (!sendTimed(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()))) return false;
        const long long before = fileSize(transcript);
        LARGE_INTEGER started{};
        QueryPerformanceCounter(&started);
        if (!PostMessageA(box, WM_KEYDOWN, VK_RETURN, kEnterKeyData) ||
            !PostMessageA(box, WM_CHAR, '\r', kEnterKeyData)) {
            return false;
        }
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
            std::printf("no line in %s after Enter %ld\n", transcript.c_str(), run);
            return false;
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
            return false;
        }
    }
    std::printf("timed-enter-ms%s\n", times.c_str());
    return true;
}

bool runStep(const Args& step) {
    const std::string& verb = step[0];
    if (verb == "command" && step.size() == 3) {
        return sendCommand(step[1], step[2]);
    }
    if (verb == "settext" && step.size() == 3) {
        DWORD_PTR result = 0;
        return SendMessageTimeoutA(parseHandle(step[1]), WM_SETTEXT, 0,
                                   reinterpret_cast<LPARAM>(step[2].c_str()), SMTO_NORMAL,
                                   kSendTimeoutMs, &result) != 0;
    }
    if (verb == "gettext" && step.size() == 2) {
        const HWND window = parseHandle(step[1]);
        if (!IsWindow(window)) {
            return false;
        }
        std::printf("text %s\n", readText(window).c_str());
        return true;
    }
    if (verb == "post-enter" && step.size() == 3) {
        const HWND window = parseHandle(step[1]);
        const bool keydown = step[2] == "keydown" || step[2] == "both";
        const bool character = step[2] == "char" || step[2] == "both";
        return (keydown || character) &&
               (!keydown || PostMessageA(window, WM_KEYDOWN, VK_RETURN, kEnterKeyData)) &&
               (!character || PostMessageA(window, WM_CHAR, '\r', kEnterKeyData));
    }
    if (verb == "marker" && step.size() == 3) {
        const WPARAM number = std::strtoul(step[2].c_str(), nullptr, 10);
        return PostMessageA(parseHandle(step[1]), kMarkerMessage, number, 0) != 0;
    }
    if (verb == "click" && step.size() == 2) {
        DWORD_PTR result = 0;
        const HWND window = parseHandle(step[1]);
        return SendMessageTimeoutA(window, WM_LBUTTONDOWN, 0, 0, SMTO_NORMAL, kSendTimeoutMs,
                                   &result) &&
               SendMessageTimeoutA(window, WM_LBUTTONUP, 0, 0, SMTO_NORMAL, kSendTimeoutMs,
                                   &result);
    }
    if (verb == "terminate" && step.size() == 2) {
        const HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE,
                                           std::strtoul(step[1].c_str(), nullptr, 10));
        if (process == nullptr) {
            return false;
        }
        const bool ended = TerminateProcess(process, 9) &&
                           WaitForSingleObject(process, kSendTimeoutMs) == WAIT_OBJECT_0;
        CloseHandle(process);
        return ended;
    }
    if (verb == "settext-hex" && step.size() == 3) {
        std::string bytes;
        return parseHexBytes(step[2], bytes) && sendTimed(parseHandle(step[1]), WM_SETTEXT, 0,
                                                          reinterpret_cast<LPARAM>(bytes.c_str()));
    }
    if (verb == "gettext-hex" && step.size() == 2) {
        const HWND window = parseHandle(step[1]);
        if (!IsWindow(window)) return false;
        std::printf("hex %s\n", hexBytes(readText(window)).c_str());
        return true;
    }
    if (verb == "post-click" && step.size() == 2) {
        const HWND window = parseHandle(step[1]);
        return PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, 0) &&
               PostMessageA(window, WM_LBUTTONUP, 0, 0);
    }
    if ((verb == "send" || verb == "post") && step.size() == 5) {
        const HWND window = parseHandle(step[1]);
        const auto message = static_cast<UINT>(number(step[2]));
        const auto wParam = static_cast<WPARAM>(std::strtoull(step[3].c_str(), nullptr, 0));
        const auto lParam = static_cast<LPARAM>(std::strtoll(step[4].c_str(), nullptr, 0));
        if (verb == "post") return PostMessageA(window, message, wParam, lParam) != 0;
        DWORD_PTR result = 0;
        if (!sendTimed(window, message, wParam, lParam, &result)) return false;
        std::printf("result %lld\n", static_cast<long long>(result));
        return true;
    }
    if (verb == "sync" && step.size() == 2) {
        return sendTimed(parseHandle(step[1]), WM_NULL, 0, 0);
    }
    if (verb == "find" && (step.size() == 2 || step.size() == 3)) {
        const DWORD pid = step.size() == 3 ? static_cast<DWORD>(number(step[2])) : 0;
        std::printf("window %s\n", handleText(findTopLevel(step[1], false, pid)).c_str());
        return true;
    }
    if (verb == "wait-window" && step.size() == 3) {
        HWND found = nullptr;
        if (!waitUntil(step[2], [&] { return (found = findTopLevel(step[1], true)) != nullptr; }))
            return false;
        std::printf("window %s\n", handleText(found).c_str());
        return true;
    }
    if (verb == "wait-shown" && step.size() == 4) {
        const HWND window = parseHandle(step[1]);
        const bool shown = step[2] == "1";
        return waitUntil(
            step[3], [&] { return IsWindow(window) && (IsWindowVisible(window) != 0) == shown; });
    }
    if (verb == "wait-gone" && step.size() == 3) {
        const HWND window = parseHandle(step[1]);
        return waitUntil(step[2], [&] { return !IsWindow(window); });
    }
    if (verb == "info" && step.size() == 2) {
        return printInfo(parseHandle(step[1]));
    }
    if (verb == "child" && step.size() == 3) {
        std::printf("window %s\n",
                    handleText(GetDlgItem(parseHandle(step[1]), static_cast<int>(number(step[2]))))
                        .c_str());
        return true;
    }
    if (verb == "elements" && step.size() == 2) {
        return printElements(parseHandle(step[1]));
    }
    if (verb == "scroll" && (step.size() == 4 || step.size() == 5)) {
        return scroll(parseHandle(step[1]), parseHandle(step[2]), step[3],
                      step.size() == 5 ? step[4] : "0");
    }
    if (verb == "sbpos" && step.size() == 2) {
        DWORD_PTR position = 0;
        if (!sendTimed(parseHandle(step[1]), SBM_GETPOS, 0, 0, &position)) return false;
        std::printf("pos %d\n", static_cast<int>(position));
        return true;
    }
    if (verb == "menu-pick" && step.size() == 3) {
        return menuPick(step[1], step[2]);
    }
    if (verb == "setting-get" && step.size() == 1) {
        return settingGet();
    }
    if (verb == "setting-set" && step.size() == 2) {
        return settingSet(step[1]);
    }
    if (verb == "setting-delete" && step.size() == 1) {
        return settingDelete();
    }
    if (verb == "hook-table" && step.size() == 2) {
        std::vector<SlotRow> table;
        if (!readHookTable(step[1], table)) {
            std::printf("no hook table of this user, or not trusted\n");
            return false;
        }
        printHookTable(table);
        return true;
    }
    if (verb == "wait-watched" && step.size() >= 4) {
        return waitWatched(step);
    }
    if (verb == "forge-report" && step.size() == 7) {
        return forgeReport(step);
    }
    if (verb == "timed-enter" && step.size() == 7) {
        return timedEnter(step);
    }
    if (verb == "dpi" && step.size() == 1) {
        const HDC screen = GetDC(nullptr);
        std::printf("dpi %d\n", GetDeviceCaps(screen, LOGPIXELSY));
        ReleaseDC(nullptr, screen);
        return true;
    }
    if (verb == "acp" && step.size() == 1) {
        std::printf("acp %u\n", GetACP());
        return true;
    }
    if (verb == "lookups" && step.size() == 1) {
        std::printf("lookups chat-input=%s im-input1=%s im-input2=%s im-send=%s\n",
                    handleText(findChatInput()).c_str(), handleText(findImInput(true)).c_str(),
                    handleText(findImInput(false)).c_str(), handleText(findImSend()).c_str());
        return true;
    }
    return false;
}

}  // namespace
}  // namespace tintwell::e2e::driver

int main(int argc, char** argv) {
    using namespace tintwell::e2e::driver;
    std::vector<Args> steps(1);
    for (int n = 1; n < argc; ++n) {
        if (std::strcmp(argv[n], ";") == 0) {
            steps.emplace_back();
        } else {
            steps.back().push_back(argv[n]);
        }
    }
    // With E2E_DRIVER_TRACE naming a file, each run leaves "begin", then "end" or "fail" lines
    // there.
    const char* trace = std::getenv("E2E_DRIVER_TRACE");
    const std::string pid = std::to_string(GetCurrentProcessId());
    if (trace != nullptr) {
        std::string all;
        for (int n = 1; n < argc; ++n) all += std::string(" ") + argv[n];
        tintwell::e2e::appendLine(trace, "begin " + pid + all);
    }
    for (const auto& step : steps) {
        if (step.empty() || !runStep(step)) {
            std::string text;
            for (const auto& word : step) {
                text += " " + word;
            }
            if (trace != nullptr) {
                tintwell::e2e::appendLine(
                    trace, "fail " + pid + " error=" + std::to_string(GetLastError()) + text);
            }
            std::printf("failed:%s\n", text.c_str());
            std::fflush(stdout);
            return 1;
        }
    }
    std::fflush(stdout);
    if (trace != nullptr) tintwell::e2e::appendLine(trace, "end " + pid);
    return 0;
}
