// Fuzz target: the chat-client bridge against a window system that answers every call from the
// input.
//
// The chat client is another program: its handles, text lengths, copy counts
// and bytes can be anything. Whatever they are, reading a window's text stays
// in its buffer (AddressSanitizer watches) and keeps to the lengths the window
// gave and kMaxTextBytes; finds give only handles the window system gave;
// sends write and press as they promise; and everything ends, on a clock
// where every wait is over at once.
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
#include "platform/null/clock.h"
#include "platform/null/event_pump.h"
#include "platform/std/code_page_1252.h"
#include "platform/window_ops.h"

namespace {

using tintwell::chatclient::Bridge;
using tintwell::chatclient::kMaxTextBytes;
using tintwell::fuzz::Check;
using tintwell::fuzz::Escaped;
using tintwell::platform::WindowHandle;
namespace platform = tintwell::platform;

// A window system whose every answer is the next thing the input says; when
// the input is used up, every answer is 0. It notes the handles it gave and
// the messages that change something.
class InputWindows : public platform::WindowOps {
public:
    explicit InputWindows(FuzzedDataProvider& in) : in_(in) {}

    struct Sent {
        std::uint32_t number = 0;
        WindowHandle window = 0;
        std::string text;
    };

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
    void sendSetText(WindowHandle window, const std::string& text, std::uint32_t) override {
        CheckKnown(window, "a set-text's window");
        sent.push_back(Sent{platform::kWmSetText, window, text});
    }
    void sendLButtonDown(WindowHandle window, std::uint32_t) override {
        CheckKnown(window, "a button press's window");
        sent.push_back(Sent{platform::kWmLButtonDown, window, {}});
    }
    void sendLButtonUp(WindowHandle window, std::uint32_t) override {
        CheckKnown(window, "a button release's window");
        sent.push_back(Sent{platform::kWmLButtonUp, window, {}});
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
    std::vector<Sent> sent;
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

// The sends write once and press once, in this order, or do nothing at all.
void CheckSend(const InputWindows& windows, std::size_t before, bool sent,
               const platform::CodePage& codePage, std::u16string_view line, const char* what) {
    const std::vector<InputWindows::Sent> after(windows.sent.begin() + before, windows.sent.end());
    if (!sent) {
        Check(after.empty(), "a send that did not send wrote or pressed", what);
        return;
    }
    Check(after.size() == 3 && after[0].number == platform::kWmSetText &&
              after[1].number == platform::kWmLButtonDown &&
              after[2].number == platform::kWmLButtonUp && after[1].window == after[2].window,
          "a send is not one write, then one press and release of one button", what);
    Check(after[0].text == codePage.fromUnicode(line),
          "a send wrote other text than its line in the code page", [&] {
              return std::string(what) + ": \"" + Escaped(after[0].text) + "\" for \"" +
                     Escaped(line) + "\"";
          });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    InputWindows windows(in);
    const platform::stdlib::CodePage1252 codePage;
    platform::null::NullClock clock;
    platform::null::NullEventPump events;
    Bridge bridge(windows, codePage, clock, events);

    while (in.remaining_bytes() > 0) {
        switch (in.ConsumeIntegralInRange(0, 11)) {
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
                const auto window = in.ConsumeIntegral<WindowHandle>();
                windows.named.insert(window);
                const std::u16string text = SomeText(in);
                bridge.WriteWindowText(window, text);
                break;
            }
            case 8: {
                const auto window = in.ConsumeIntegral<WindowHandle>();
                windows.named.insert(window);
                const std::size_t before = windows.sent.size();
                bridge.ClickWindow(window);
                Check(windows.sent.size() == before + 2 &&
                          windows.sent[before].number == platform::kWmLButtonDown &&
                          windows.sent[before + 1].number == platform::kWmLButtonUp &&
                          windows.sent[before].window == window &&
                          windows.sent[before + 1].window == window,
                      "a click is not a press and a release of its window");
                break;
            }
            case 9: {
                const std::u16string line = SomeText(in);
                const std::size_t before = windows.sent.size();
                const bool sent = bridge.SendIm1(line);
                CheckSend(windows, before, sent, codePage, line, "SendIm1");
                break;
            }
            case 10: {
                const std::u16string line = SomeText(in);
                const std::size_t before = windows.sent.size();
                const bool sent = bridge.SendIm2(line);
                CheckSend(windows, before, sent, codePage, line, "SendIm2");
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
