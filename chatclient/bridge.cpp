// The chat-client bridge: window discovery, text-box operations and the Instant Message sends.
#include "chatclient/bridge.h"

#include <algorithm>
#include <vector>

namespace tintwell::chatclient {

using platform::WindowHandle;

namespace {

// The client's window classes. Class names are compared ignoring letter case.
constexpr char kFrameClass[] = "AOL Frame25";
constexpr char kMdiClientClass[] = "MDIClient";
constexpr char kChildClass[] = "AOL Child";
constexpr char kRichTextClass[] = "RICHCNTL";
constexpr char kListBoxClass[] = "_AOL_Listbox";
constexpr char kIconClass[] = "_AOL_Icon";
constexpr char kStaticClass[] = "_AOL_Static";

constexpr char16_t kImCaption1[] = u"Instant Message";
constexpr char16_t kImCaption2[] = u"Ins";
constexpr int kSendButtonPosition = 9;

bool Contains(std::u16string_view text, std::u16string_view part) {
    return text.find(part) != std::u16string_view::npos;
}

}  // namespace

// Kept: only U+0020 counts; a line of tabs is faded, as it always was.
std::u16string StripSpaces(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char16_t unit : text) {
        if (unit != u' ') out += unit;
    }
    return out;
}

WindowHandle Bridge::FindChatRoom() {
    const WindowHandle main = windows_.findWindow(kFrameClass);
    const WindowHandle container = windows_.findChildWindow(main, 0, kMdiClientClass);
    for (WindowHandle child = windows_.findChildWindow(container, 0, kChildClass); child != 0;
         child = windows_.findChildWindow(container, child, kChildClass)) {
        const WindowHandle rich = windows_.findChildWindow(child, 0, kRichTextClass);
        const WindowHandle list = windows_.findChildWindow(child, 0, kListBoxClass);
        const WindowHandle icon = windows_.findChildWindow(child, 0, kIconClass);
        const WindowHandle label = windows_.findChildWindow(child, 0, kStaticClass);
        if (rich != 0 && list != 0 && icon != 0 && label != 0) return child;
    }
    return 0;
}

WindowHandle Bridge::FindChatInput() {
    const WindowHandle room = FindChatRoom();
    const WindowHandle first = windows_.findChildWindow(room, 0, kRichTextClass);
    return windows_.findChildWindow(room, first, kRichTextClass);
}

WindowHandle Bridge::FindTopMdiChild() {
    const WindowHandle main = windows_.findWindow(kFrameClass);
    const WindowHandle container = windows_.findChildWindow(main, 0, kMdiClientClass);
    return windows_.findChildWindow(container, 0, kChildClass);
}

WindowHandle Bridge::FindImInput1() {
    const WindowHandle child = FindTopMdiChild();
    const WindowHandle first = windows_.findChildWindow(child, 0, kRichTextClass);
    const WindowHandle second = windows_.findChildWindow(child, first, kRichTextClass);
    return Contains(ReadWindowText(child), kImCaption1) ? second : 0;
}

WindowHandle Bridge::FindImInput2() {
    const WindowHandle child = FindTopMdiChild();
    const WindowHandle first = windows_.findChildWindow(child, 0, kRichTextClass);
    // Kept: "Ins" anywhere in the caption, so an "Instant Message" window
    // also counts as the second kind, as the client's windows are named.
    return Contains(ReadWindowText(child), kImCaption2) ? first : 0;
}

WindowHandle Bridge::FindImSendButton() { return sendButtonOf(FindTopMdiChild()); }

WindowHandle Bridge::sendButtonOf(WindowHandle child) {
    WindowHandle button = 0;
    // Kept: each step searches after the previous result, so past the last
    // button the chain starts again at the first; the client's Instant
    // Message windows have always been found this way.
    for (int k = 0; k < kSendButtonPosition; ++k) {
        button = windows_.findChildWindow(child, button, kIconClass);
    }
    return button;
}

std::string Bridge::readBytes(WindowHandle window, bool* whole) {
    const std::int32_t reported = windows_.sendGetTextLength(window);
    if (whole != nullptr) *whole = reported <= kMaxTextBytes;
    const std::int32_t length = std::clamp(reported, 0, kMaxTextBytes);
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
    const std::int32_t copied = std::clamp(windows_.sendGetText(window, buffer), 0, length);
    const auto end = std::find(buffer.begin(), buffer.begin() + copied, '\0');
    return std::string(buffer.data(), end - buffer.begin());
}

std::u16string Bridge::ReadWindowText(WindowHandle window) {
    return codePage_.toUnicode(readBytes(window));
}

std::optional<std::u16string> Bridge::ReadBox(WindowHandle box, ReportGuard& guard) {
    bool whole = true;
    std::string bytes = readBytes(box, &whole);
    if (!whole) return std::nullopt;
    guard.box = box;
    return codePage_.toUnicode(bytes);
}

bool Bridge::waits(const ReportGuard& guard) { return clock_.now() < guard.deadline; }

bool Bridge::WriteWindowText(WindowHandle window, std::u16string_view text, ReportGuard& guard) {
    if (window == 0 || window != guard.box || !waits(guard)) return false;
    std::string bytes = codePage_.fromUnicode(text);
    bytes.resize(std::min(bytes.size(), bytes.find('\0')));  // the box keeps it up to a zero
    guard.edits.push_back({platform::BoxEdit::Kind::kSetText, window, std::move(bytes)});
    return true;
}

bool Bridge::ClickWindow(WindowHandle button, ReportGuard& guard) {
    if (button == 0 || guard.box == 0 || !waits(guard)) return false;
    guard.edits.push_back({platform::BoxEdit::Kind::kPress, button, {}});
    return true;
}

void Bridge::Pause(double seconds) {
    const double start = clock_.now();
    while (clock_.now() - start < seconds) {
        events_.processPending();
        const double left = seconds - (clock_.now() - start);
        if (left > 0) events_.waitForEvent(left);
    }
}

bool Bridge::SendIm1(std::u16string_view line, ReportGuard& guard) {
    return sendIm(line, guard, true);
}

bool Bridge::SendIm2(std::u16string_view line, ReportGuard& guard) {
    return sendIm(line, guard, false);
}

bool Bridge::sendIm(std::u16string_view line, ReportGuard& guard, bool firstKind) {
    const WindowHandle child = FindTopMdiChild();
    if (!Contains(ReadWindowText(child), firstKind ? kImCaption1 : kImCaption2)) return false;
    // The first kind writes into the second kRichTextClass, the second into the first.
    WindowHandle box = windows_.findChildWindow(child, 0, kRichTextClass);
    if (firstKind) box = windows_.findChildWindow(child, box, kRichTextClass);
    if (!WriteWindowText(box, line, guard)) return false;
    if (firstKind) Pause(kImSendPause);
    // Send is pressed in the window the line was written to, or not at all.
    const WindowHandle front = FindTopMdiChild();
    return front == child && ClickWindow(sendButtonOf(front), guard);
}

}  // namespace tintwell::chatclient
