// Test driver for the end-to-end tests: commands, key messages and text for the stand-in and the probe.
//
// e2e-driver.exe STEP [; STEP]...   runs the steps in order; stops at the first failure.
//   command CLASS TEXT        WM_COPYDATA text command to the top-level window of that class
//   settext HWND TEXT         WM_SETTEXT
//   gettext HWND              prints "text <the window's text>"
//   post-enter HWND WHICH     posts the Enter key: keydown (WM_KEYDOWN VK_RETURN), char (WM_CHAR 13) or both
//   marker HWND N             posts e2e::kMarkerMessage with N
//   click HWND                sends WM_LBUTTONDOWN then WM_LBUTTONUP, both with 0 and 0
//   terminate PID             ends that process and waits until it is gone
//   lookups                   prints the client's windows as the program finds them:
//                             "lookups chat-input=.. im-input1=.. im-input2=.. im-send=.."
// Exit status: 0 when every step succeeded, 1 otherwise (the failing step is printed).
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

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
    const LRESULT sent = SendMessageTimeoutA(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                                             SMTO_NORMAL, kSendTimeoutMs, &result);
    return sent != 0 && result != 0;
}

std::string readText(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutA(window, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, kSendTimeoutMs, &length)) {
        return {};
    }
    std::string text(length + 1, '\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutA(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()), SMTO_NORMAL,
                        kSendTimeoutMs, &copied);
    text.resize(std::strlen(text.c_str()));
    return text;
}

// The lookups the program makes in the client's window tree.
HWND findChatInput() {
    const HWND container = FindWindowExA(FindWindowA("AOL Frame25", nullptr), nullptr, "MDIClient", nullptr);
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
    const HWND container = FindWindowExA(FindWindowA("aol frame25", nullptr), nullptr, "mdiclient", nullptr);
    return container == nullptr ? nullptr : FindWindowExA(container, nullptr, "aol child", nullptr);
}

HWND findImInput(bool firstKind) {
    const HWND child = findTopChild();
    if (child == nullptr) {
        return nullptr;
    }
    const HWND first = FindWindowExA(child, nullptr, "richcntl", nullptr);
    const HWND second = first == nullptr ? nullptr : FindWindowExA(child, first, "richcntl", nullptr);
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

bool runStep(const Args& step) {
    const std::string& verb = step[0];
    if (verb == "command" && step.size() == 3) {
        return sendCommand(step[1], step[2]);
    }
    if (verb == "settext" && step.size() == 3) {
        DWORD_PTR result = 0;
        return SendMessageTimeoutA(parseHandle(step[1]), WM_SETTEXT, 0,
                                   reinterpret_cast<LPARAM>(step[2].c_str()), SMTO_NORMAL, kSendTimeoutMs,
                                   &result) != 0;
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
        return SendMessageTimeoutA(window, WM_LBUTTONDOWN, 0, 0, SMTO_NORMAL, kSendTimeoutMs, &result) &&
               SendMessageTimeoutA(window, WM_LBUTTONUP, 0, 0, SMTO_NORMAL, kSendTimeoutMs, &result);
    }
    if (verb == "terminate" && step.size() == 2) {
        const HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE,
                                           std::strtoul(step[1].c_str(), nullptr, 10));
        if (process == nullptr) {
            return false;
        }
        const bool ended =
            TerminateProcess(process, 9) && WaitForSingleObject(process, kSendTimeoutMs) == WAIT_OBJECT_0;
        CloseHandle(process);
        return ended;
    }
    if (verb == "lookups" && step.size() == 1) {
        std::printf("lookups chat-input=%s im-input1=%s im-input2=%s im-send=%s\n",
                    handleText(findChatInput()).c_str(), handleText(findImInput(true)).c_str(),
                    handleText(findImInput(false)).c_str(),
                    handleText(findImSend()).c_str());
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
    for (const auto& step : steps) {
        if (step.empty() || !runStep(step)) {
            std::string text;
            for (const auto& word : step) {
                text += " " + word;
            }
            std::printf("failed:%s\n", text.c_str());
            std::fflush(stdout);
            return 1;
        }
    }
    std::fflush(stdout);
    return 0;
}
