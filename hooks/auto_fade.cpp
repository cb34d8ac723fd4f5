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
    subClass1_.setWndMessageX(
        [this](auto& wnd, auto& msg, auto& wp, auto& lp, auto& retval, auto& nodef, auto& process) {
            SubClass1_WndMessageX(wnd, msg, wp, lp, retval, nodef, process);
        });
    subClass2_.setWndMessageX(
        [this](auto& wnd, auto& msg, auto& wp, auto& lp, auto& retval, auto& nodef, auto& process) {
            SubClass2_WndMessageX(wnd, msg, wp, lp, retval, nodef, process);
        });
    subClass3_.setWndMessageX(
        [this](auto& wnd, auto& msg, auto& wp, auto& lp, auto& retval, auto& nodef, auto& process) {
            SubClass3_WndMessageX(wnd, msg, wp, lp, retval, nodef, process);
        });
}

void AutoFade::SubClass1_WndMessageX(std::int32_t& /*wnd*/, std::int32_t& msg, std::int32_t& wp,
                                     std::int32_t& /*lp*/, std::int32_t& /*retval*/,
                                     std::int32_t& /*nodef*/, std::int32_t& /*process*/) {
    onReport(Route::kChat, msg, wp);
}

void AutoFade::SubClass2_WndMessageX(std::int32_t& /*wnd*/, std::int32_t& msg, std::int32_t& wp,
                                     std::int32_t& /*lp*/, std::int32_t& /*retval*/,
                                     std::int32_t& /*nodef*/, std::int32_t& /*process*/) {
    onReport(Route::kIm1, msg, wp);
}

void AutoFade::SubClass3_WndMessageX(std::int32_t& /*wnd*/, std::int32_t& msg, std::int32_t& wp,
                                     std::int32_t& /*lp*/, std::int32_t& /*retval*/,
                                     std::int32_t& /*nodef*/, std::int32_t& /*process*/) {
    onReport(Route::kIm2, msg, wp);
}

void AutoFade::onReport(Route route, std::int32_t msg, std::int32_t wp) {
    // Kept: any reported message with wParam 13 starts the pipeline, as the
    // chat client's hooks always reported; the key-down and the character of
    // one Enter both do, and the second finds the line already faded.
    if (wp != platform::kEnterKey || IsOwnTextMessage(msg)) return;
    fadeOnEnter(route, hookOf(route).reportDeadline());
}

platform::SubclassHook& AutoFade::hookOf(Route route) {
    switch (route) {
        case Route::kChat:
            return subClass1_;
        case Route::kIm1:
            return subClass2_;
        case Route::kIm2:
            return subClass3_;
    }
    return subClass1_;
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

void AutoFade::fadeOnEnter(Route route, double deadline) {
    if (!(route == Route::kChat ? ChatAutoOn(form_) : ImAutoOn(form_))) return;

    // Every write below goes ahead only while the client still waits for
    // this report and the box still holds what was last read or written
    // there; otherwise the pipeline stops and leaves the box as it is.
    // Should the client's wait end while the box is emptied, the hook's
    // other side puts the typed line back.
    platform::SubclassHook& hook = hookOf(route);
    chatclient::ReportGuard guard{deadline, 0, {}, [&hook](bool out) { hook.setLineOut(out); }};
    const std::optional<std::u16string> typed = bridge_.ReadBox(findBox(route), guard);
    if (!typed || HasColourTag(*typed)) return;
    if (chatclient::StripSpaces(*typed).empty()) return;

    const std::u16string faded = fadeWithPalette(*typed);

    // Rewriting is begun only with time left to finish it: an emptied box
    // whose line could not be written back would send nothing.
    const double needed = kTimeToRewrite + (route == Route::kIm1 ? chatclient::kImSendPause : 0.0);
    if (route == Route::kChat) {
        if (bridge_.SecondsLeft(guard) < needed) return;
        if (!bridge_.WriteWindowText(bridge_.FindChatInput(), u"", guard)) return;
        bridge_.WriteWindowText(bridge_.FindChatInput(), faded, guard);
        return;
    }
    const WindowHandle box = findBox(route);
    if (bridge_.SecondsLeft(guard) < needed) return;
    if (!bridge_.WriteWindowText(box, u"", guard)) return;
    const bool sent =
        route == Route::kIm1 ? bridge_.SendIm1(faded, &guard) : bridge_.SendIm2(faded, &guard);
    // A line that was taken out of its box and then not sent goes back,
    // while the client still waits and the box holds what was left there.
    if (!sent) bridge_.WriteWindowText(box, *typed, guard);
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
