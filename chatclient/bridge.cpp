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

void Bridge::WriteWindowText(WindowHandle window, std::u16string_view text) {
    windows_.sendSetText(window, codePage_.fromUnicode(text), platform::kNoBound);
}

void Bridge::ClickWindow(WindowHandle window) {
    windows_.sendLButtonDown(window, platform::kNoBound);
    windows_.sendLButtonUp(window, platform::kNoBound);
}

std::optional<std::u16string> Bridge::ReadBox(WindowHandle box, ReportGuard& guard) {
    bool whole = true;
    std::string bytes = readBytes(box, &whole);
    if (!whole) return std::nullopt;
    guard.box = box;
    guard.bytes = std::move(bytes);
    return codePage_.toUnicode(guard.bytes);
}

double Bridge::SecondsLeft(const ReportGuard& guard) { return guard.deadline - clock_.now(); }

std::uint32_t Bridge::msLeft(const ReportGuard& guard) {
    const double left = SecondsLeft(guard) * 1000.0;
    if (!(left >= 1.0)) return 0;  // also for a deadline that is not a number
    return left >= static_cast<double>(platform::kNoBound - 1) ? platform::kNoBound - 1
                                                               : static_cast<std::uint32_t>(left);
}

bool Bridge::WriteWindowText(WindowHandle window, std::u16string_view text, ReportGuard& guard) {
    if (window == 0 || window != guard.box || msLeft(guard) == 0) return false;
    bool whole = true;
    if (readBytes(window, &whole) != guard.bytes || !whole) return false;
    std::string bytes = codePage_.fromUnicode(text);
    // Checked just now; the write is withdrawn if the box has not taken it
    // by the time the client stops waiting.
    const std::uint32_t within = msLeft(guard);
    if (within == 0) return false;
    bytes.resize(std::min(bytes.size(), bytes.find('\0')));  // the box keeps it up to a zero
    if (bytes.empty() && guard.lineOut) guard.lineOut(true);
    windows_.sendSetText(window, bytes, within);
    if (!bytes.empty() && guard.lineOut) guard.lineOut(false);
    // What the box holds now, in its own form: a rich-text box may give the
    // text back otherwise than it was written, and a later check must find
    // only changes made after this write.
    guard.bytes = readBytes(window);
    return true;
}

bool Bridge::ClickWindow(WindowHandle button, ReportGuard& guard) {
    if (button == 0 || msLeft(guard) == 0) return false;
    bool whole = true;
    if (readBytes(guard.box, &whole) != guard.bytes || !whole) return false;
    std::uint32_t within = msLeft(guard);
    if (within == 0) return false;
    windows_.sendLButtonDown(button, within);
    within = msLeft(guard);
    if (within == 0) return false;
    windows_.sendLButtonUp(button, within);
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

bool Bridge::SendIm1(std::u16string_view line, ReportGuard* guard) {
    return sendIm(line, guard, true);
}

bool Bridge::SendIm2(std::u16string_view line, ReportGuard* guard) {
    return sendIm(line, guard, false);
}

bool Bridge::sendIm(std::u16string_view line, ReportGuard* guard, bool firstKind) {
    const WindowHandle child = FindTopMdiChild();
    if (!Contains(ReadWindowText(child), firstKind ? kImCaption1 : kImCaption2)) return false;
    // The first kind writes into the second kRichTextClass, the second into the first.
    WindowHandle box = windows_.findChildWindow(child, 0, kRichTextClass);
    if (firstKind) box = windows_.findChildWindow(child, box, kRichTextClass);
    if (guard == nullptr) {
        WriteWindowText(box, line);
        if (firstKind) Pause(kImSendPause);
        ClickWindow(FindImSendButton());
        return true;
    }
    if (!WriteWindowText(box, line, *guard)) return false;
    if (firstKind) Pause(kImSendPause);
    // Send is pressed in the window the line was written to, or not at all.
    const WindowHandle front = FindTopMdiChild();
    return front == child && ClickWindow(sendButtonOf(front), *guard);
}

}  // namespace tintwell::chatclient
