// The auto-fade hooks: the fade-on-Enter pipeline, the polling timer and the hooking switches.
#include "hooks/auto_fade.h"

#include <array>
#include <optional>
#include <span>

#include "fade/fade.h"
#include "fade/markup.h"
#include "form/captions.h"
#include "hooks/switches.h"
#include "platform/window_ops.h"

namespace tintwell::hooks {

using platform::WindowHandle;
using namespace form::captions;

namespace {

char16_t LowerAscii(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// The text messages the bridge sends to the boxes; their wParam can be 13.
bool IsOwnTextMessage(std::int32_t msg) {
    const auto number = static_cast<std::uint32_t>(msg);
    return number == platform::kWmGetTextLength || number == platform::kWmGetText ||
           number == platform::kWmSetText;
}

}  // namespace

bool HasColourTag(std::u16string_view line) {
    // The markup's tag up to its '#'. Lower-casing can turn no other
    // character into one of these letters.
    constexpr std::string_view kTag = fade::kTagStart.substr(0, fade::kTagStart.size() - 1);
    if (line.size() < kTag.size()) return false;
    for (std::size_t at = 0; at + kTag.size() <= line.size(); ++at) {
        std::size_t k = 0;
        while (k < kTag.size() && LowerAscii(line[at + k]) == LowerAscii(char16_t(kTag[k]))) ++k;
        if (k == kTag.size()) return true;
    }
    return false;
}

AutoFade::AutoFade(form::Form1& form, chatclient::Bridge& bridge, platform::EventPump& events,
                   platform::SubclassHook& subClass1, platform::SubclassHook& subClass2,
                   platform::SubclassHook& subClass3, platform::Timer& timer1,
                   platform::AppExit& appExit)
    : form_(form),
      bridge_(bridge),
      events_(events),
      subClass1_(subClass1),
      subClass2_(subClass2),
      subClass3_(subClass3),
      timer1_(timer1),
      appExit_(appExit) {
    timer1_.setInterval(kPollInterval);
    timer1_.setEnabled(false);
    timer1_.setOnTick([this] { Timer1_Timer(); });
    subClass1_.setWndMessageX([this](const auto& report) { return SubClass1_WndMessageX(report); });
    subClass2_.setWndMessageX([this](const auto& report) { return SubClass2_WndMessageX(report); });
    subClass3_.setWndMessageX([this](const auto& report) { return SubClass3_WndMessageX(report); });
}

platform::BoxEdits AutoFade::SubClass1_WndMessageX(const platform::EnterReport& report) {
    return onReport(Route::kChat, report);
}

platform::BoxEdits AutoFade::SubClass2_WndMessageX(const platform::EnterReport& report) {
    return onReport(Route::kIm1, report);
}

platform::BoxEdits AutoFade::SubClass3_WndMessageX(const platform::EnterReport& report) {
    return onReport(Route::kIm2, report);
}

platform::BoxEdits AutoFade::onReport(Route route, const platform::EnterReport& report) {
    // Kept: any reported message with wParam 13 starts the pipeline, as the
    // chat client's hooks always reported; the key-down and the character of
    // one Enter both do, and the second finds the line already faded.
    if (report.wp != platform::kEnterKey || IsOwnTextMessage(report.msg)) return {};
    return fadeOnEnter(route, report.deadline);
}

WindowHandle AutoFade::findBox(Route route) {
    switch (route) {
        case Route::kChat:
            return bridge_.FindChatInput();
        case Route::kIm1:
            return bridge_.FindImInput1();
        case Route::kIm2:
            return bridge_.FindImInput2();
    }
    return 0;
}

std::u16string AutoFade::fadeWithPalette(std::u16string_view line) {
    // One fade at most: the count is read once, so a count changed by an
    // event inside the fade's yield cannot fade the line a second time.
    const int count = form_.VScroll1.value();
    if (count < fade::kMinColours || count > fade::kMaxColours) return std::u16string(line);
    std::array<fade::ColorRef, fade::kMaxColours> colours{};
    for (int k = 0; k < count; ++k) colours[k] = form_.co[k].colour;
    return fade::FadeLine(std::span<const fade::ColorRef>(colours.data(), count), line,
                          [this] { events_.processPending(); });
}

platform::BoxEdits AutoFade::fadeOnEnter(Route route, double deadline) {
    if (!(route == Route::kChat ? ChatAutoOn(form_) : ImAutoOn(form_))) return {};

    // The writes and the press below are collected, not sent (ReportGuard):
    // the box makes them itself when the answer reaches it in time and it
    // still holds the line read here. Only a whole rewrite is answered.
    chatclient::ReportGuard guard{deadline};
    const std::optional<std::u16string> typed = bridge_.ReadBox(findBox(route), guard);
    if (!typed || HasColourTag(*typed)) return {};
    if (chatclient::StripSpaces(*typed).empty()) return {};

    const std::u16string faded = fadeWithPalette(*typed);

    if (route == Route::kChat) {
        if (!bridge_.WriteWindowText(bridge_.FindChatInput(), u"", guard)) return {};
        if (!bridge_.WriteWindowText(bridge_.FindChatInput(), faded, guard)) return {};
        return std::move(guard.edits);
    }
    if (!bridge_.WriteWindowText(findBox(route), u"", guard)) return {};
    const bool sent =
        route == Route::kIm1 ? bridge_.SendIm1(faded, guard) : bridge_.SendIm2(faded, guard);
    return sent ? std::move(guard.edits) : platform::BoxEdits{};
}

void AutoFade::Timer1_Timer() {
    // The caption reads wait on the client, and meanwhile this thread handles
    // what is sent to it, a click on "off" among them. Once that has released
    // the hooks and stopped the timer, the rest of the tick attaches nothing.
    const WindowHandle im1 = bridge_.FindImInput1();
    if (!timer1_.enabled()) return;
    subClass2_.setHwndParam(im1);
    const WindowHandle chat = bridge_.FindChatInput();
    if (!timer1_.enabled()) return;
    subClass1_.setHwndParam(chat);
    const WindowHandle im2 = bridge_.FindImInput2();
    if (!timer1_.enabled()) return;
    subClass3_.setHwndParam(im2);
}

void AutoFade::releaseHooks() {
    subClass1_.setHwndParam(0);
    subClass2_.setHwndParam(0);
    subClass3_.setHwndParam(0);
}

void AutoFade::Label1_Click() {
    if (form_.Label1.caption == kHookingIsOff) {
        form_.Label1.caption = kHookingIsOn;
        timer1_.setEnabled(true);
        return;
    }
    form_.Label1.caption = kHookingIsOff;
    releaseHooks();
    timer1_.setEnabled(false);
}

// Kept: clicking the colour count releases the hooks and ends the program;
// users have always left Tintwell this way.
void AutoFade::Label3_Click() {
    releaseHooks();
    appExit_.exitNow();
}

}  // namespace tintwell::hooks
