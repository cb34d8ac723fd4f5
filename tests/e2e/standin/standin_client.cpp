// Stand-in chat client for the end-to-end tests: the client's window tree, input boxes and sends.
//
// standin-client.exe --log FILE --transcript FILE [--cmd COMMAND]...
//
// Main window "AOL Frame25" holding an MDI client ("MDIClient") with
// "AOL Child" document windows:
//   chat  log RICHCNTL, input RICHCNTL, _AOL_Listbox, 3 _AOL_Icon, _AOL_Static.
//         Enter (WM_KEYDOWN VK_RETURN) in the input box sends the box's text.
//   im1   caption should contain "Instant Message": log RICHCNTL, input
//         RICHCNTL, 10 _AOL_Icon; the ninth icon is Send.
//   im2   caption like "Ins: Buddy": input RICHCNTL, log RICHCNTL, 9 _AOL_Icon;
//         the ninth is Send.
//   other anything else (a welcome window): _AOL_Static, 2 _AOL_Icon, a button.
// Enter in an Instant Message box does nothing: those windows send only
// through their Send icon (WM_LBUTTONDOWN then WM_LBUTTONUP, or a click),
// unless "enter-sends TAG on" made Enter send there too (as some clients do).
// A send of an empty box does nothing; otherwise the box's text goes to the
// window's log (its <Font Color=#RRGGBB> markup drawn in those colours), to
// the transcript as "<tag>\t<the box's bytes>\n", and the box is emptied.
//
// Commands (from --cmd, or as WM_COPYDATA text tagged e2e::kCommandTag):
//   open chat|im1|im2|other TAG CAPTION   front TAG   focus TAG   close TAG   quit
//   enter-sends TAG on|off
//   slow-read TAG MS    the next reading of TAG's box's text sent from another
//                       program (its length, then its text) takes MS
//                       milliseconds for each of the two (a client slow to answer)
//   watch-enter   (re)installs the stand-in's own message hook on its thread;
//                 installed after the hooks of another program it runs before
//                 them, and logs each Enter key-down or character as it comes
//                 off the queue ("enter keydown|char taken") and once the later
//                 hooks have let it go ("enter keydown|char passed ms=N", N the
//                 milliseconds they held it)
//   in-hooks N    logs "in-hooks N 1" when handled while the later hooks hold
//                 an Enter (inside a report's wait), else "in-hooks N 0"
// The log gets "window TAG kind=.. doc=.. input=.. log=.. send=.." for each
// opened window, "ready pid=.. frame=.. mdiclient=.." once up, "marker N"
// for each posted e2e::kMarkerMessage, and "error COMMAND" for a bad command.
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_protocol.h"

namespace tintwell::e2e::standin {
namespace {

constexpr char kFrameClass[] = "AOL Frame25";
constexpr char kChildClass[] = "AOL Child";
constexpr char kRichClass[] = "RICHCNTL";
constexpr char kListboxClass[] = "_AOL_Listbox";
constexpr char kIconClass[] = "_AOL_Icon";
constexpr char kStaticClass[] = "_AOL_Static";
constexpr char kFrameCaption[] = "Stand-in Chat Client";
constexpr int kFirstIconId = 100;
constexpr int kSendIconIndex = 8;  // the ninth icon
constexpr int kFirstChildId = 0xFF00;

enum class Kind { Chat, Im1, Im2, Other };

struct Document {
    std::string tag;
    Kind kind = Kind::Other;
    HWND doc = nullptr;
    HWND log = nullptr;
    HWND input = nullptr;
    HWND send = nullptr;
    bool enterSends = false;  // Enter in the input box sends (always for a chat room)
    DWORD slowReadMs = 0;     // each of the next reads from another program takes this long
    int slowReads = 0;        // reads still to be slow
};

// A run of text in one colour, for drawing a log line.
struct Run {
    COLORREF colour;
    std::string text;
};

struct App {
    HINSTANCE instance = nullptr;
    std::string logPath;
    std::string transcriptPath;
    HWND frame = nullptr;
    HWND mdiClient = nullptr;
    std::vector<Document> documents;
    std::map<HWND, std::vector<std::string>> logLines;
    WNDPROC editProc = nullptr;
    int openedCount = 0;
    HHOOK enterWatch = nullptr;
    bool enterInHooks = false;  // the later hooks hold an Enter now
};

App app;

void writeLog(const std::string& line) { appendLine(app.logPath, line); }

Document* findByTag(const std::string& tag) {
    for (auto& document : app.documents) {
        if (document.tag == tag) {
            return &document;
        }
    }
    return nullptr;
}

Document* findByWindow(HWND doc) {
    for (auto& document : app.documents) {
        if (document.doc == doc) {
            return &document;
        }
    }
    return nullptr;
}

const char* kindName(Kind kind) {
    switch (kind) {
        case Kind::Chat:
            return "chat";
        case Kind::Im1:
            return "im1";
        case Kind::Im2:
            return "im2";
        case Kind::Other:
            return "other";
    }
    return "?";
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Splits a line at its "<Font Color=#RRGGBB>" tags (any letter case).
std::vector<Run> parseMarkup(const std::string& line) {
    static const std::string kTag = "<font color=#";
    std::vector<Run> runs{{RGB(0, 0, 0), {}}};
    std::size_t i = 0;
    while (i < line.size()) {
        if (i + kTag.size() + 7 <= line.size() && line[i + kTag.size() + 6] == '>') {
            std::string head = line.substr(i, kTag.size());
            std::transform(head.begin(), head.end(), head.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            int digits[6];
            bool hex = head == kTag;
            for (int d = 0; hex && d < 6; ++d) {
                digits[d] = hexValue(line[i + kTag.size() + d]);
                hex = digits[d] >= 0;
            }
            if (hex) {
                runs.push_back({RGB(digits[0] * 16 + digits[1], digits[2] * 16 + digits[3],
                                    digits[4] * 16 + digits[5]),
                                {}});
                i += kTag.size() + 7;
                continue;
            }
        }
        runs.back().text += line[i];
        ++i;
    }
    return runs;
}

void paintLog(HWND log) {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(log, &paint);
    RECT client;
    GetClientRect(log, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    FrameRect(dc, &client, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    const HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    TEXTMETRICA metrics;
    GetTextMetricsA(dc, &metrics);
    const int lineHeight = std::max<int>(1, metrics.tmHeight);
    const auto& lines = app.logLines[log];
    // The newest lines at the bottom, as far up as they fit.
    const int fitting = std::max(1, static_cast<int>((client.bottom - 4) / lineHeight));
    const std::size_t first =
        lines.size() > static_cast<std::size_t>(fitting) ? lines.size() - fitting : 0;
    int y = 2;
    for (std::size_t n = first; n < lines.size(); ++n, y += lineHeight) {
        int x = 4;
        for (const auto& run : parseMarkup(lines[n])) {
            SetTextColor(dc, run.colour);
            TextOutA(dc, x, y, run.text.data(), static_cast<int>(run.text.size()));
            SIZE size{};
            GetTextExtentPoint32A(dc, run.text.data(), static_cast<int>(run.text.size()), &size);
            x += size.cx;
        }
    }
    SelectObject(dc, oldFont);
    EndPaint(log, &paint);
}

std::string windowText(HWND window) {
    const int length = GetWindowTextLengthA(window);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const int copied = GetWindowTextA(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(std::max(0, copied)));
    return text;
}

// Sends the document's input box: log, transcript, empty box.
void sendLine(const Document& document) {
    const std::string text = windowText(document.input);
    if (text.empty()) {
        return;
    }
    app.logLines[document.log].push_back(text);
    InvalidateRect(document.log, nullptr, TRUE);
    appendLine(app.transcriptPath, document.tag + "\t" + text);
    SetWindowTextA(document.input, "");
}

bool isLogWindow(HWND window) { return (GetWindowLongA(window, GWL_STYLE) & ES_READONLY) != 0; }

// RICHCNTL: an edit control for input boxes; a read-only one is a log,
// drawn here with the colours of its lines' markup.
LRESULT CALLBACK richProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const bool log =
        message == WM_NCCREATE
            ? (reinterpret_cast<const CREATESTRUCTA*>(lParam)->style & ES_READONLY) != 0
            : isLogWindow(window);
    if (log) {
        switch (message) {
            case WM_PAINT:
                paintLog(window);
                return 0;
            case WM_ERASEBKGND:
                return 1;
            case WM_NCDESTROY:
                app.logLines.erase(window);
                break;
            default:
                break;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }
    if (message == WM_KEYDOWN && wParam == VK_RETURN) {
        const Document* document = findByWindow(GetParent(window));
        if (document != nullptr && (document->kind == Kind::Chat || document->enterSends) &&
            document->input == window) {
            sendLine(*document);
        }
        return 0;
    }
    if (message == WM_CHAR && wParam == '\r') {
        return 0;  // no beep: Enter is handled on key-down
    }
    if ((message == WM_GETTEXTLENGTH || message == WM_GETTEXT) && InSendMessage()) {
        Document* document = findByWindow(GetParent(window));
        if (document != nullptr && document->input == window && document->slowReads > 0) {
            --document->slowReads;
            Sleep(document->slowReadMs);
        }
    }
    return CallWindowProcA(app.editProc, window, message, wParam, lParam);
}

// _AOL_Icon: a square button that reports a press and release to its parent.
LRESULT CALLBACK iconProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    static constexpr char kPressed[] = "StandinPressed";
    switch (message) {
        case WM_LBUTTONDOWN:
            SetPropA(window, kPressed, reinterpret_cast<HANDLE>(1));
            return 0;
        case WM_LBUTTONUP:
            if (RemovePropA(window, kPressed) != nullptr) {
                SendMessageA(GetParent(window), WM_COMMAND,
                             MAKEWPARAM(GetDlgCtrlID(window), BN_CLICKED),
                             reinterpret_cast<LPARAM>(window));
            }
            return 0;
        case WM_NCDESTROY:
            RemovePropA(window, kPressed);
            break;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            const HDC dc = BeginPaint(window, &paint);
            RECT client;
            GetClientRect(window, &client);
            FillRect(dc, &client, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
            DrawEdge(dc, &client, EDGE_RAISED, BF_RECT);
            const std::string caption = windowText(window);
            SetBkMode(dc, TRANSPARENT);
            DrawTextA(dc, caption.c_str(), -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            EndPaint(window, &paint);
            return 0;
        }
        default:
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// _AOL_Static: a line of text.
LRESULT CALLBACK staticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        FillRect(dc, &client, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
        const std::string caption = windowText(window);
        SetBkMode(dc, TRANSPARENT);
        DrawTextA(dc, caption.c_str(), -1, &client, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK childProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND: {
            const Document* document = findByWindow(window);
            if (document != nullptr && document->send != nullptr &&
                reinterpret_cast<HWND>(lParam) == document->send) {
                sendLine(*document);
                return 0;
            }
            break;
        }
        case WM_SETFOCUS: {
            const LRESULT result = DefMDIChildProcA(window, message, wParam, lParam);
            const Document* document = findByWindow(window);
            if (document != nullptr && document->input != nullptr) {
                SetFocus(document->input);
            }
            return result;
        }
        case WM_DESTROY:
            app.documents.erase(
                std::remove_if(app.documents.begin(), app.documents.end(),
                               [window](const Document& d) { return d.doc == window; }),
                app.documents.end());
            break;
        default:
            break;
    }
    return DefMDIChildProcA(window, message, wParam, lParam);
}

HWND makeChild(HWND parent, const char* className, const char* caption, DWORD style, int x, int y,
               int w, int h, int id) {
    return CreateWindowExA(0, className, caption, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), app.instance,
                           nullptr);
}

HWND makeLog(HWND parent, int x, int y, int w, int h, int id) {
    return makeChild(parent, kRichClass, "", ES_READONLY | ES_MULTILINE, x, y, w, h, id);
}

HWND makeInput(HWND parent, int x, int y, int w, int h, int id) {
    return makeChild(parent, kRichClass, "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, x, y, w, h,
                     id);
}

// count icons in a row; returns the ninth (or null with fewer).
HWND makeIcons(HWND parent, int count, int y) {
    HWND ninth = nullptr;
    for (int n = 0; n < count; ++n) {
        const std::string caption = n == kSendIconIndex ? "Send" : std::to_string(n + 1);
        const HWND icon = makeChild(parent, kIconClass, caption.c_str(), 0, 8 + n * 44, y, 40, 28,
                                    kFirstIconId + n);
        if (n == kSendIconIndex) {
            ninth = icon;
        }
    }
    return ninth;
}

bool openDocument(Kind kind, const std::string& tag, const std::string& caption) {
    if (tag.empty() || findByTag(tag) != nullptr) {
        return false;
    }
    MDICREATESTRUCTA create{};
    create.szClass = kChildClass;
    create.szTitle = caption.c_str();
    create.hOwner = app.instance;
    create.x = 20 + 24 * (app.openedCount % 8);
    create.y = 20 + 24 * (app.openedCount % 8);
    create.cx = 480;
    create.cy = 300;
    ++app.openedCount;
    const HWND doc = reinterpret_cast<HWND>(
        SendMessageA(app.mdiClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
    if (doc == nullptr) {
        return false;
    }
    Document document;
    document.tag = tag;
    document.kind = kind;
    document.doc = doc;
    switch (kind) {
        case Kind::Chat:
            document.log = makeLog(doc, 8, 8, 330, 170, 1);
            document.input = makeInput(doc, 8, 186, 330, 24, 2);
            makeChild(doc, kListboxClass, "", WS_BORDER | WS_VSCROLL, 346, 8, 110, 202, 3);
            makeIcons(doc, 3, 218);
            makeChild(doc, kStaticClass, "People here: 1", 0, 150, 222, 200, 20, 4);
            break;
        case Kind::Im1:
            document.log = makeLog(doc, 8, 8, 448, 130, 1);
            document.input = makeInput(doc, 8, 146, 448, 24, 2);
            document.send = makeIcons(doc, 10, 186);
            break;
        case Kind::Im2:
            document.input = makeInput(doc, 8, 146, 448, 24, 1);
            document.log = makeLog(doc, 8, 8, 448, 130, 2);
            document.send = makeIcons(doc, 9, 186);
            break;
        case Kind::Other:
            makeChild(doc, kStaticClass, "Welcome!", 0, 8, 8, 300, 20, 1);
            makeIcons(doc, 2, 40);
            makeChild(doc, "BUTTON", "Read mail", BS_PUSHBUTTON, 8, 80, 120, 28, 2);
            break;
    }
    if (kind == Kind::Chat) {
        // A few names in the room's list.
        const HWND list = FindWindowExA(doc, nullptr, kListboxClass, nullptr);
        for (const char* name : {"Buddy", "Pal", "Friend"}) {
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        }
    }
    app.documents.push_back(document);
    writeLog("window " + tag + " kind=" + kindName(kind) + " doc=" + handleText(doc) +
             " input=" + handleText(document.input) + " log=" + handleText(document.log) +
             " send=" + handleText(document.send));
    return true;
}

// The stand-in's own WH_GETMESSAGE hook: logs an Enter going through the hooks installed before it.
LRESULT CALLBACK watchEnter(int code, WPARAM wParam, LPARAM lParam) {
    const auto* message = reinterpret_cast<const MSG*>(lParam);
    const bool enter = code == HC_ACTION && wParam == PM_REMOVE && message != nullptr &&
                       ((message->message == WM_KEYDOWN && message->wParam == VK_RETURN) ||
                        (message->message == WM_CHAR && message->wParam == '\r'));
    if (!enter || app.enterInHooks) {
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    const std::string kind = message->message == WM_KEYDOWN ? "keydown" : "char";
    writeLog("enter " + kind + " taken");
    const DWORD started = GetTickCount();
    app.enterInHooks = true;
    const LRESULT result = CallNextHookEx(nullptr, code, wParam, lParam);
    app.enterInHooks = false;
    writeLog("enter " + kind + " passed ms=" + std::to_string(GetTickCount() - started));
    return result;
}

bool runCommand(const std::string& command) {
    std::istringstream in(command);
    std::string verb;
    std::string first;
    in >> verb >> first;
    if (verb == "watch-enter") {
        if (app.enterWatch != nullptr) {
            UnhookWindowsHookEx(app.enterWatch);
        }
        app.enterWatch =
            SetWindowsHookExA(WH_GETMESSAGE, watchEnter, nullptr, GetCurrentThreadId());
        return app.enterWatch != nullptr;
    }
    if (verb == "in-hooks") {
        writeLog("in-hooks " + first + (app.enterInHooks ? " 1" : " 0"));
        return !first.empty();
    }
    if (verb == "open") {
        std::string tag;
        in >> tag;
        std::string caption;
        std::getline(in >> std::ws, caption);
        const std::map<std::string, Kind> kinds{
            {"chat", Kind::Chat}, {"im1", Kind::Im1}, {"im2", Kind::Im2}, {"other", Kind::Other}};
        const auto kind = kinds.find(first);
        return kind != kinds.end() && openDocument(kind->second, tag, caption);
    }
    if (verb == "quit") {
        DestroyWindow(app.frame);
        return true;
    }
    Document* document = findByTag(first);
    if (document == nullptr) {
        return false;
    }
    if (verb == "front") {
        SendMessageA(app.mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(document->doc), 0);
        return true;
    }
    if (verb == "focus") {
        SendMessageA(app.mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(document->doc), 0);
        SetForegroundWindow(app.frame);
        SetFocus(document->input != nullptr ? document->input : document->doc);
        return true;
    }
    if (verb == "enter-sends") {
        std::string value;
        in >> value;
        document->enterSends = value == "on";
        return value == "on" || value == "off";
    }
    if (verb == "slow-read") {
        in >> document->slowReadMs;
        document->slowReads = 2;
        return !in.fail();
    }
    if (verb == "close") {
        SendMessageA(app.mdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(document->doc), 0);
        return true;
    }
    return false;
}

bool runLoggedCommand(const std::string& command) {
    const bool ok = runCommand(command);
    if (!ok) {
        writeLog("error " + command);
    }
    return ok;
}

LRESULT CALLBACK frameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            CLIENTCREATESTRUCT client{};
            client.idFirstChild = kFirstChildId;
            app.mdiClient =
                CreateWindowExA(WS_EX_CLIENTEDGE, "MDICLIENT", nullptr,
                                WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL,
                                0, 0, 0, 0, window, nullptr, app.instance, &client);
            return app.mdiClient != nullptr ? 0 : -1;
        }
        case WM_COPYDATA: {
            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            if (data == nullptr || data->dwData != kCommandTag || data->lpData == nullptr) {
                return FALSE;
            }
            const std::string command(static_cast<const char*>(data->lpData), data->cbData);
            return runLoggedCommand(command.c_str()) ? TRUE : FALSE;
        }
        case kMarkerMessage:
            writeLog("marker " + std::to_string(static_cast<unsigned long>(wParam)));
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefFrameProcA(window, app.mdiClient, message, wParam, lParam);
}

bool registerClasses() {
    WNDCLASSEXA frame{};
    frame.cbSize = sizeof frame;
    frame.lpfnWndProc = frameProc;
    frame.hInstance = app.instance;
    frame.hCursor = LoadCursor(nullptr, IDC_ARROW);
    frame.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    frame.lpszClassName = kFrameClass;

    WNDCLASSEXA child = frame;
    child.lpfnWndProc = childProc;
    child.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    child.lpszClassName = kChildClass;

    WNDCLASSEXA icon = frame;
    icon.lpfnWndProc = iconProc;
    icon.hbrBackground = nullptr;
    icon.lpszClassName = kIconClass;

    WNDCLASSEXA label = icon;
    label.lpfnWndProc = staticProc;
    label.lpszClassName = kStaticClass;

    // RICHCNTL and _AOL_Listbox are the system's edit and list box under the client's names.
    WNDCLASSEXA rich{};
    rich.cbSize = sizeof rich;
    WNDCLASSEXA list{};
    list.cbSize = sizeof list;
    if (!GetClassInfoExA(nullptr, "EDIT", &rich) || !GetClassInfoExA(nullptr, "LISTBOX", &list)) {
        return false;
    }
    app.editProc = rich.lpfnWndProc;
    rich.lpfnWndProc = richProc;
    rich.hInstance = app.instance;
    rich.lpszClassName = kRichClass;
    list.hInstance = app.instance;
    list.lpszClassName = kListboxClass;

    for (const WNDCLASSEXA* windowClass : {&frame, &child, &icon, &label, &rich, &list}) {
        if (RegisterClassExA(windowClass) == 0) {
            return false;
        }
    }
    return true;
}

}  // namespace
}  // namespace tintwell::e2e::standin

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    using namespace tintwell::e2e;
    using namespace tintwell::e2e::standin;
    app.instance = instance;
    std::vector<std::string> commands;
    for (int n = 1; n + 1 < __argc; n += 2) {
        const std::string option = __argv[n];
        const std::string value = __argv[n + 1];
        if (option == "--log") {
            app.logPath = value;
        } else if (option == "--transcript") {
            app.transcriptPath = value;
        } else if (option == "--cmd") {
            commands.push_back(value);
        }
    }
    if (app.logPath.empty() || app.transcriptPath.empty() || !registerClasses()) {
        return 2;
    }
    app.frame =
        CreateWindowExA(0, kFrameClass, kFrameCaption, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                        800, 600, nullptr, nullptr, instance, nullptr);
    if (app.frame == nullptr) {
        return 3;
    }
    ShowWindow(app.frame, SW_SHOW);
    UpdateWindow(app.frame);
    for (const auto& command : commands) {
        runLoggedCommand(command);
    }
    writeLog("ready pid=" + std::to_string(GetCurrentProcessId()) +
             " frame=" + handleText(app.frame) + " mdiclient=" + handleText(app.mdiClient));
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    writeLog("exit");
    return 0;
}
