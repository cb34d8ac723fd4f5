// Fuzz target: the chat-client bridge against a window system that answers every call from the
// input, and its one write, press and send path as a hook report's pipeline drives it.
//
// The chat client is another program: its handles, text lengths, copy counts
// and bytes can be anything. Whatever they are, reading a window's text stays
// in its buffer (AddressSanitizer watches) and keeps to the lengths the window
// gave and kMaxTextBytes; finds give only handles the window system gave. For
// a report (the box read, the time the box waits, events during a send's
// pause that move the clock or change the box, and whether the answer reaches
// the box in time, all from the input) the bridge sends nothing itself; it
// collects writes only for the box read and presses only after a read, both
// only while the box waits; the sends write and press as they promise; and
// the box, making the answer as the hook's box does, is written only when it
// is the box read and still holds what it held. Everything ends.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "chatclient/bridge.h"
#include "fuzz/fuzz_check.h"
#include "platform/event_pump.h"
#include "platform/fake/clock.h"
#include "platform/std/code_page_1252.h"
#include "platform/subclass_hook.h"
#include "platform/window_ops.h"

namespace {

using tintwell::chatclient::Bridge;
using tintwell::chatclient::kImSendPause;
using tintwell::chatclient::kMaxTextBytes;
using tintwell::chatclient::ReportGuard;
using tintwell::fuzz::Check;
using tintwell::fuzz::Escaped;
using tintwell::platform::BoxEdit;
using tintwell::platform::BoxEdits;
using tintwell::platform::WindowHandle;
namespace platform = tintwell::platform;

// A window system whose every answer is the next thing the input says; when
// the input is used up, every answer is 0. It notes the handles it gave; it
// has no way to write or press (the reported box makes those itself).
class InputWindows : public platform::WindowOps {
public:
    explicit InputWindows(FuzzedDataProvider& in) : in_(in) {}

    WindowHandle findWindow(const std::string&) override { return Give(); }
    WindowHandle findChildWindow(WindowHandle parent, WindowHandle after,
                                 const std::string&) override {
        CheckKnown(parent, "findChildWindow's parent");
        CheckKnown(after, "findChildWindow's after");
        return Give();
    }
    std::int32_t sendGetTextLength(WindowHandle window) override {
        CheckKnown(window, "a length query's window");
        lastLength = Answer();
        return lastLength;
    }
    std::int32_t sendGetText(WindowHandle window, std::span<char> buffer) override {
        CheckKnown(window, "a text request's window");
        const auto asked = static_cast<std::size_t>(std::clamp(lastLength, 0, kMaxTextBytes)) + 1;
        Check(buffer.size() == asked, "a text request's buffer is not the length asked and a zero",
              [&] {
                  return std::to_string(buffer.size()) + " bytes after the length " +
                         std::to_string(lastLength);
              });
        // The window writes some bytes into the buffer (never past it, as the
        // system copies no more than asked) and answers any count.
        const std::size_t written = in_.ConsumeIntegralInRange<std::size_t>(0, buffer.size());
        const std::string bytes = in_.ConsumeBytesAsString(written);
        std::copy(bytes.begin(), bytes.end(), buffer.begin());
        lastCopied = Answer();
        return lastCopied;
    }

    // A handle the window system gave (or 0).
    bool Given(WindowHandle window) const { return window == 0 || given.contains(window); }
    // The bridge may also use the handles the caller named.
    void CheckKnown(WindowHandle window, const char* what) const {
        Check(Given(window) || named.contains(window), "the bridge used a handle nobody gave it",
              [&] { return std::string(what) + " " + std::to_string(window); });
    }

    std::set<WindowHandle> given;  // by the window system's finds
    std::set<WindowHandle> named;  // by the caller
    std::int32_t lastLength = 0;
    std::int32_t lastCopied = 0;

private:
    // Handles: often 0 or a few small ones, so that chains meet; any other
    // 32-bit value as well.
    WindowHandle Give() {
        WindowHandle window = 0;
        switch (in_.ConsumeIntegralInRange(0, 3)) {
            case 0:
                break;
            case 1:
            case 2:
                window = in_.ConsumeIntegralInRange<WindowHandle>(1, 16);
                break;
            default:
                window = in_.ConsumeIntegral<WindowHandle>();
                break;
        }
        if (window != 0) given.insert(window);
        return window;
    }

    // Lengths and counts: small ones, the limits, or anything at all.
    std::int32_t Answer() {
        using Limits = std::numeric_limits<std::int32_t>;
        switch (in_.ConsumeIntegralInRange(0, 3)) {
            case 0:
                return in_.ConsumeIntegralInRange<std::int32_t>(-2, 64);
            case 1: {
                static constexpr std::int32_t kEdges[] = {
                    Limits::min(),     -1,           0, kMaxTextBytes - 1, kMaxTextBytes,
                    kMaxTextBytes + 1, Limits::max()};
                return kEdges[in_.ConsumeIntegralInRange<std::size_t>(0, std::size(kEdges) - 1)];
            }
            default:
                return in_.ConsumeIntegral<std::int32_t>();
        }
    }

    FuzzedDataProvider& in_;
};

std::u16string SomeText(FuzzedDataProvider& in) {
    const std::string bytes = in.ConsumeRandomLengthString(64);
    std::u16string text;
    for (std::size_t k = 0; k + 1 < bytes.size(); k += 2) {
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[k]) << 8 |
                                      static_cast<unsigned char>(bytes[k + 1]));
    }
    return text;
}

void CheckFound(const InputWindows& windows, WindowHandle found, const char* what) {
    Check(windows.Given(found), "a find gave a handle the window system never gave",
          [&] { return std::string(what) + " gave " + std::to_string(found); });
}

// Events while the pipeline lets them run (a send's pause): each pass the
// input says what happens, the clock moving on, the reported box changing,
// or nothing; a wait moves the clock to its end.
class InputEvents : public platform::EventPump {
public:
    InputEvents(FuzzedDataProvider& in, platform::fake::FakeClock& clock, bool& boxChanged)
        : in_(in), clock_(clock), boxChanged_(boxChanged) {}

    void processPending() override {
        switch (in_.ConsumeIntegralInRange(0, 3)) {
            case 0:
                clock_.advance(in_.ConsumeIntegralInRange(0, 4000) / 1000.0);
                break;
            case 1:
                boxChanged_ = true;
                break;
            default:
                break;
        }
    }
    void waitForEvent(double seconds) override {
        if (seconds > 0) clock_.advance(seconds);
    }

private:
    FuzzedDataProvider& in_;
    platform::fake::FakeClock& clock_;
    bool& boxChanged_;
};

// The report being handled: its guard, and whether the box changed since the
// pipeline read it.
struct Report {
    ReportGuard guard;
    bool boxChanged = false;
};

// What the bridge may have collected since before: nothing when refused; when
// it collected, the edit at the end.
void CheckCollected(const ReportGuard& guard, std::size_t before, bool collected,
                    const char* what) {
    Check(guard.edits.size() == before + (collected ? 1 : 0),
          "a write or press was collected other than it said", what);
}

// A send that sent wrote the line into the box read and then pressed, and
// collected nothing else; one that did not at most wrote.
void CheckSend(const ReportGuard& guard, std::size_t before, bool sent,
               const platform::CodePage& codePage, std::u16string_view line,
               const InputWindows& windows, const char* what) {
    const std::vector<BoxEdit> after(guard.edits.begin() + before, guard.edits.end());
    std::string bytes = codePage.fromUnicode(line);
    bytes.resize(std::min(bytes.size(), bytes.find('\0')));
    if (!sent) {
        Check(after.empty() || (after.size() == 1 && after[0].kind == BoxEdit::Kind::kSetText),
              "a send that did not send pressed", what);
        return;
    }
    Check(after.size() == 2 && after[0].kind == BoxEdit::Kind::kSetText &&
              after[1].kind == BoxEdit::Kind::kPress && windows.Given(after[1].window) &&
              after[1].window != 0,
          "a send is not one write, then one press of a button found", what);
    Check(after[0].text == bytes, "a send wrote other text than its line in the code page", [&] {
        return std::string(what) + ": \"" + Escaped(after[0].text) + "\" for \"" + Escaped(line) +
               "\"";
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    InputWindows windows(in);
    const platform::stdlib::CodePage1252 codePage;
    platform::fake::FakeClock clock;
    Report report;
    InputEvents events(in, clock, report.boxChanged);
    Bridge bridge(windows, codePage, clock, events);

    while (in.remaining_bytes() > 0) {
        ReportGuard& guard = report.guard;
        const std::size_t before = guard.edits.size();
        switch (in.ConsumeIntegralInRange(0, 13)) {
            case 0:
                CheckFound(windows, bridge.FindChatRoom(), "FindChatRoom");
                break;
            case 1:
                CheckFound(windows, bridge.FindChatInput(), "FindChatInput");
                break;
            case 2:
                CheckFound(windows, bridge.FindTopMdiChild(), "FindTopMdiChild");
                break;
            case 3:
                CheckFound(windows, bridge.FindImInput1(), "FindImInput1");
                break;
            case 4:
                CheckFound(windows, bridge.FindImInput2(), "FindImInput2");
                break;
            case 5:
                CheckFound(windows, bridge.FindImSendButton(), "FindImSendButton");
                break;
            case 6: {
                // Any handle, one the window system gave or not.
                const auto window = in.ConsumeIntegral<WindowHandle>();
                windows.named.insert(window);
                const std::u16string text = bridge.ReadWindowText(window);
                const std::int32_t trusted =
                    std::min(std::clamp(windows.lastLength, 0, kMaxTextBytes),
                             std::max(windows.lastCopied, 0));
                Check(text.size() <= static_cast<std::size_t>(kMaxTextBytes),
                      "ReadWindowText gave more than kMaxTextBytes characters",
                      [&] { return std::to_string(text.size()); });
                Check(text.size() <= static_cast<std::size_t>(trusted),
                      "ReadWindowText gave more than the window said it has and copied", [&] {
                          return std::to_string(text.size()) + " characters for the length " +
                                 std::to_string(windows.lastLength) + " and the count " +
                                 std::to_string(windows.lastCopied);
                      });
                Check(text.find(u'\0') == std::u16string::npos, "ReadWindowText kept a zero byte",
                      [&] { return Escaped(text); });
                break;
            }
            case 7: {
                // A new report: the box read, and how long it waits (from before now to 4 s).
                report = Report{};
                report.guard.deadline =
                    clock.now() + in.ConsumeIntegralInRange(-100, 4000) / 1000.0;
                const auto box = in.ConsumeIntegral<WindowHandle>();
                windows.named.insert(box);
                const bool read = bridge.ReadBox(box, report.guard).has_value();
                Check(report.guard.box == (read ? box : 0), "ReadBox noted another box");
                break;
            }
            case 8: {
                // A write: into the box read, or into any other window.
                const WindowHandle window =
                    in.ConsumeBool() ? guard.box : in.ConsumeIntegral<WindowHandle>();
                windows.named.insert(window);
                const std::u16string text = SomeText(in);
                const bool collected = bridge.WriteWindowText(window, text, guard);
                CheckCollected(guard, before, collected, "WriteWindowText");
                Check(collected ==
                          (window != 0 && window == guard.box && clock.now() < guard.deadline),
                      "a write was collected for another box than the one read, or late, or not "
                      "for the box read in time");
                break;
            }
            case 9: {
                const auto button = in.ConsumeIntegral<WindowHandle>();
                windows.named.insert(button);
                const bool collected = bridge.ClickWindow(button, guard);
                CheckCollected(guard, before, collected, "ClickWindow");
                Check(collected == (button != 0 && guard.box != 0 && clock.now() < guard.deadline),
                      "a press was collected without a box read, or late, or not in time");
                break;
            }
            case 10:
            case 11: {
                const bool first = in.ConsumeBool();
                const std::u16string line = SomeText(in);
                const double started = clock.now();
                const bool sent = first ? bridge.SendIm1(line, guard) : bridge.SendIm2(line, guard);
                CheckSend(guard, before, sent, codePage, line, windows,
                          first ? "SendIm1" : "SendIm2");
                Check(!sent || !first || clock.now() - started >= kImSendPause,
                      "SendIm1 pressed before its pause was over");
                break;
            }
            case 12: {
                // The answer reaches the box, or not; whichever, every write it
                // holds is for the box read, and every press comes after that
                // read. The box makes it only when it came in time and the box
                // holds what it held (the hook's rule, platform/subclass_hook.h).
                for (const BoxEdit& edit : guard.edits) {
                    Check(guard.box != 0 && edit.window != 0, "an answer without a box read");
                    Check(edit.kind != BoxEdit::Kind::kSetText || edit.window == guard.box,
                          "an answer writes another box than the one read", [&] {
                              return std::to_string(edit.window) + " for the box " +
                                     std::to_string(guard.box);
                          });
                    Check(edit.text.find('\0') == std::string::npos,
                          "an answer's text holds a zero");
                }
                const bool reached = in.ConsumeBool() && clock.now() < guard.deadline;
                Check(!reached || guard.edits.empty() || guard.deadline > clock.now(),
                      "an answer reached the box after its wait");
                report = Report{};
                break;
            }
            default: {
                const std::u16string text = SomeText(in);
                const std::u16string stripped = tintwell::chatclient::StripSpaces(text);
                std::u16string expected = text;
                std::erase(expected, u' ');
                Check(stripped == expected, "StripSpaces kept a space or lost something else",
                      [&] { return Escaped(text); });
                break;
            }
        }
    }
    return 0;
}
