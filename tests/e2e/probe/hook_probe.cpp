// Probe for the end-to-end tests: hooks input boxes with the Win32 SubclassHook and logs every
// report.
//
// hook-probe.exe --log FILE --mode rewrite|hang [--squat SDDL] [--hook NAME=HWND]...
//
// Each --hook makes one SubclassHook (named NAME) and points it at HWND. Every
// report is logged as "report NAME msg=.. wp=..". For a report with wp 13 the
// mode decides:
//   rewrite  the answer has the box's text become "[probe] " + text, unless it
//            is empty or starts with that already ("rewrote NAME TEXT" in the
//            log: the answer, which the box makes if it still may);
//   hang     the probe logs "hanging NAME" and stops answering for good.
// Commands (WM_COPYDATA text tagged e2e::kCommandTag to the window of class
// e2e::kProbeClass): "hwnd NAME HWND" points that hook at another window
// (0 detaches), logged as "hwnd NAME HWND"; "quit" ends the probe.
// With --squat the probe first takes the user's hook table name itself: it
// creates the mapping with that security descriptor (SDDL, the user's SID
// string for each %s, the label of the probe's own integrity level for each %l
// (nothing where Windows has none); "null-dacl" for one owned by the user without a DACL;
// "mutex" for a mutex of that name; "file:SDDL" for a mapping of a file
// rather than of memory) and a correct header, and logs "squatted" (or
// "squat failed error=N"); its hooks then meet a table they must not trust.
// With --squat-marker mutex the probe holds a mutex under the name of the
// marker of the running Tintwell ("squatted marker").
// A hook that cannot work logs "failure NAME cause=.. table=.. bits=..".
// With --dll-box HWND as well, no SubclassHook reads the squatted table: the
// probe fills its slot 0 itself (owned by the probe, reporting to the probe's
// window, watching HWND) and installs the DLL's procedure for slot 0 on that
// window's thread ("dll-hooked", or "dll-hook failed"). Each report that
// reaches the probe's window is logged as "dll-report": the DLL sends one only
// when it trusted the table.
// Once up it logs "ready pid=..".
#include <windows.h>

#include <sddl.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "platform/win32/hookdll/hook_dll.h"
#include "platform/win32/hookdll/hook_table.h"
#include "platform/win32/instance_marker.h"
#include "platform/win32/subclass_hook.h"
#include "platform/win32/user_memory.h"
#include "tests/e2e/e2e_protocol.h"

namespace tintwell::e2e::probe {
namespace {

constexpr UINT kTextTimeoutMs = 2000;
constexpr char kPrefix[] = "[probe] ";

struct Probe {
    std::string logPath;
    bool hang = false;
    std::map<std::string, std::unique_ptr<platform::win32::SubclassHook>> hooks;
};

Probe theProbe;

void writeLog(const std::string& line) { appendLine(theProbe.logPath, line); }

HWND toHwnd(std::int32_t value) {
    return reinterpret_cast<HWND>(static_cast<std::intptr_t>(value));
}

std::string hex(std::int32_t value) { return handleText(toHwnd(value)); }

// Reads the box's text the way the program does: length, then the text.
bool readText(HWND box, std::string& text) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutA(box, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, kTextTimeoutMs, &length)) {
        return false;
    }
    text.assign(length + 1, '\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutA(box, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()),
                             SMTO_NORMAL, kTextTimeoutMs, &copied)) {
        return false;
    }
    text.resize(length);
    return true;
}

platform::BoxEdits rewrite(const std::string& name, HWND box) {
    std::string text;
    if (!readText(box, text) || text.empty() || text.rfind(kPrefix, 0) == 0) {
        return {};
    }
    const std::string line = kPrefix + text;
    writeLog("rewrote " + name + " " + line);
    return {{platform::BoxEdit::Kind::kSetText,
             static_cast<platform::WindowHandle>(reinterpret_cast<std::uintptr_t>(box)), line}};
}

platform::BoxEdits onReport(const std::string& name, const platform::EnterReport& report) {
    writeLog("report " + name + " msg=" + hex(report.msg) + " wp=" + std::to_string(report.wp));
    if (report.wp != 13) {
        return {};
    }
    if (theProbe.hang) {
        writeLog("hanging " + name);
        for (;;) {
            Sleep(INFINITE);
        }
    }
    return rewrite(name, toHwnd(static_cast<std::int32_t>(theProbe.hooks[name]->hwndParam())));
}

void addHook(const std::string& name) {
    auto hook = std::make_unique<platform::win32::SubclassHook>();
    hook->setWndMessageX(
        [name](const platform::EnterReport& report) { return onReport(name, report); });
    hook->setOnFailure([name](const platform::HookFailure& failure) {
        static const char* const kCauses[] = {"table",         "dll-missing",  "dll-refused",
                                              "other-bitness", "table-full",   "client-hidden",
                                              "client-higher", "client-lower", "hook-refused"};
        writeLog("failure " + name + " cause=" + kCauses[static_cast<int>(failure.cause)] +
                 " table=" + platform::refusalName(failure.table) +
                 " bits=" + std::to_string(failure.clientBits));
    });
    theProbe.hooks[name] = std::move(hook);
}

bool pointHook(const std::string& name, const std::string& window) {
    const auto hook = theProbe.hooks.find(name);
    if (hook == theProbe.hooks.end()) {
        return false;
    }
    const HWND target = parseHandle(window);
    hook->second->setHwndParam(
        static_cast<platform::WindowHandle>(reinterpret_cast<std::uintptr_t>(target)));
    writeLog("hwnd " + name + " " + handleText(target));
    return true;
}

bool runCommand(const std::string& command) {
    std::istringstream in(command);
    std::string verb;
    std::string name;
    std::string window;
    in >> verb >> name >> window;
    if (verb == "hwnd") {
        return pointHook(name, window);
    }
    if (verb == "quit") {
        PostQuitMessage(0);
        return true;
    }
    return false;
}

// Creates the hook table's mapping with the security descriptor sddl, as
// someone else squatting on the name would; null when that failed.
HANDLE squatTable(const std::string& sddl) {
    namespace hookdll = platform::win32::hookdll;
    const platform::win32::CurrentUser user;
    wchar_t name[platform::win32::kSharedNameSize];
    char* sid = nullptr;
    if (!hookdll::tableName(user.sid(), name) || !ConvertSidToStringSidA(user.sid(), &sid)) {
        return nullptr;
    }
    if (sddl == "mutex") {
        LocalFree(sid);
        return CreateMutexW(nullptr, FALSE, name);
    }
    // A file's content instead of memory: the file lives as long as the probe.
    HANDLE file = INVALID_HANDLE_VALUE;
    std::string text = sddl;
    if (text.rfind("file:", 0) == 0) {
        text.erase(0, 5);
        char folder[MAX_PATH] = {};
        char path[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, folder);
        GetTempFileNameA(folder, "tws", 0, path);
        file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        const std::string zeros(sizeof(hookdll::Table), '\0');
        DWORD written = 0;
        WriteFile(file, zeros.data(), static_cast<DWORD>(zeros.size()), &written, nullptr);
    }
    for (std::size_t at; (at = text.find("%s")) != std::string::npos;) text.replace(at, 2, sid);
    LocalFree(sid);
    const DWORD level = platform::win32::ownIntegrityLevel();
    const std::string label =
        level == 0 ? std::string() : "S:(ML;;NWNR;;;S-1-16-" + std::to_string(level) + ")";
    for (std::size_t at; (at = text.find("%l")) != std::string::npos;) text.replace(at, 2, label);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    SECURITY_DESCRIPTOR noDacl{};
    if (sddl == "null-dacl") {
        // Owned by the user, with no DACL at all (open to everyone); built by hand
        // because Wine reads "D:NO_ACCESS_CONTROL" as an empty DACL.
        if (!InitializeSecurityDescriptor(&noDacl, SECURITY_DESCRIPTOR_REVISION) ||
            !SetSecurityDescriptorOwner(&noDacl, user.sid(), FALSE) ||
            !SetSecurityDescriptorDacl(&noDacl, TRUE, nullptr, FALSE)) {
            return nullptr;
        }
    } else if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(text.c_str(), SDDL_REVISION_1,
                                                                     &descriptor, nullptr)) {
        return nullptr;
    }
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor != nullptr ? descriptor : &noDacl,
                                   FALSE};
    const HANDLE mapping =
        CreateFileMappingW(file, &attributes, PAGE_READWRITE, 0, sizeof(hookdll::Table), name);
    LocalFree(descriptor);
    auto* table = mapping == nullptr ? nullptr
                                     : static_cast<hookdll::Table*>(MapViewOfFile(
                                           mapping, FILE_MAP_WRITE, 0, 0, sizeof(hookdll::Table)));
    if (table == nullptr) {
        return nullptr;
    }
    table->magic = hookdll::kTableMagic;
    table->layout = hookdll::kLayoutVersion;
    table->size = sizeof(hookdll::Table);
    table->slotCount = hookdll::kSlotCount;
    return mapping;  // the view stays mapped until the probe ends
}

// The DLL's own use of a squatted table: slot 0 filled by hand, the DLL's
// procedure for it installed on the box's thread.
bool hookThroughTable(HWND receiver, HWND box) {
    namespace hookdll = platform::win32::hookdll;
    const platform::win32::CurrentUser user;
    wchar_t name[platform::win32::kSharedNameSize];
    if (!hookdll::tableName(user.sid(), name)) return false;
    const HANDLE mapping = OpenFileMappingW(FILE_MAP_WRITE, FALSE, name);
    auto* table = mapping == nullptr ? nullptr
                                     : static_cast<hookdll::Table*>(MapViewOfFile(
                                           mapping, FILE_MAP_WRITE, 0, 0, sizeof(hookdll::Table)));
    FILETIME created{}, exited{}, kernel{}, userTime{};
    if (table == nullptr ||
        !GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &userTime)) {
        return false;
    }
    hookdll::Slot& slot = table->slots[0];
    slot.ownerStartLow = static_cast<LONG>(created.dwLowDateTime);
    slot.ownerStartHigh = static_cast<LONG>(created.dwHighDateTime);
    slot.ownerPid = static_cast<LONG>(GetCurrentProcessId());
    slot.receiver = hookdll::handleValue(receiver);
    slot.watched = hookdll::handleValue(box);
    char dllPath[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, dllPath, MAX_PATH);
    std::string path(dllPath, length);
    path = path.substr(0, path.find_last_of('\\') + 1) + "tintwell-hook.dll";
    const HMODULE dll = LoadLibraryA(path.c_str());
    const auto procOf = dll == nullptr ? nullptr
                                       : reinterpret_cast<hookdll::ProcFn>(reinterpret_cast<void*>(
                                             GetProcAddress(dll, hookdll::kProcName)));
    const DWORD thread = GetWindowThreadProcessId(box, nullptr);
    return procOf != nullptr && thread != 0 &&
           SetWindowsHookExW(WH_GETMESSAGE, procOf(0), dll, thread) != nullptr;
}

LRESULT CALLBACK controlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (data != nullptr && data->dwData == platform::win32::hookdll::kReportTag) {
            writeLog("dll-report");
            return TRUE;
        }
        if (data == nullptr || data->dwData != kCommandTag || data->lpData == nullptr) {
            return FALSE;
        }
        return runCommand(std::string(static_cast<const char*>(data->lpData), data->cbData))
                   ? TRUE
                   : FALSE;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace
}  // namespace tintwell::e2e::probe

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    using namespace tintwell::e2e;
    using namespace tintwell::e2e::probe;
    std::map<std::string, std::string> targets;
    std::string squat;
    std::string dllBox;
    HANDLE squatMarker = nullptr;
    for (int n = 1; n + 1 < __argc; n += 2) {
        const std::string option = __argv[n];
        const std::string value = __argv[n + 1];
        if (option == "--log") {
            theProbe.logPath = value;
        } else if (option == "--mode") {
            theProbe.hang = value == "hang";
        } else if (option == "--squat") {
            squat = value;
        } else if (option == "--squat-marker") {
            namespace win32 = tintwell::platform::win32;
            const win32::CurrentUser user;
            wchar_t name[win32::kSharedNameSize];
            if (value == "mutex" &&
                win32::sharedName(win32::InstanceMarker::kNamePrefix, user.sid(), name)) {
                squatMarker = CreateMutexW(nullptr, FALSE, name);
            }
        } else if (option == "--dll-box") {
            dllBox = value;
        } else if (option == "--hook") {
            const auto equals = value.find('=');
            if (equals != std::string::npos) {
                targets[value.substr(0, equals)] = value.substr(equals + 1);
            }
        }
    }
    if (theProbe.logPath.empty()) {
        return 2;
    }
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = controlProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kProbeClass;
    const HWND control = RegisterClassExA(&windowClass) == 0
                             ? nullptr
                             : CreateWindowExA(0, kProbeClass, "probe", WS_POPUP, 0, 0, 0, 0,
                                               nullptr, nullptr, instance, nullptr);
    if (control == nullptr) {
        return 3;
    }
    if (!squat.empty()) {
        writeLog(squatTable(squat) != nullptr
                     ? "squatted"
                     : "squat failed error=" + std::to_string(GetLastError()));
    }
    if (squatMarker != nullptr) {
        writeLog("squatted marker");
    }
    if (!dllBox.empty()) {
        writeLog(hookThroughTable(control, parseHandle(dllBox)) ? "dll-hooked" : "dll-hook failed");
    }
    for (const auto& [name, window] : targets) {
        addHook(name);
        pointHook(name, window);
    }
    writeLog("ready pid=" + std::to_string(GetCurrentProcessId()));
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    theProbe.hooks.clear();
    writeLog("exit");
    return 0;
}
