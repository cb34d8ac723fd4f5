// The auto-fade hooks: fade-on-Enter in the chat client's input boxes and the polling that keeps
// the hooks attached.
//
// SubClass1 watches the chat-room input box, SubClass2 and SubClass3 the
// input boxes of the two kinds of Instant Message window. While hooking is on
// (Timer1 enabled), every tick points the three hooks at the boxes found then.
// An Enter reported by a hook rewrites the box's line as faded markup before
// the box sees the key. Nothing is kept between events: switches, colour
// count, colours and the box itself are read afresh every time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "chatclient/bridge.h"
#include "form/form1.h"
#include "platform/app_exit.h"
#include "platform/event_pump.h"
#include "platform/subclass_hook.h"
#include "platform/timer.h"

namespace tintwell::hooks {

// Milliseconds between two ticks of Timer1.
inline constexpr std::uint32_t kPollInterval = 20;

// Whether the line already holds colour markup: "<font color=" in any letter
// case.
bool HasColourTag(std::u16string_view line);

class AutoFade {
public:
    // Sets Timer1 to kPollInterval, disabled, and binds Timer1's tick and the
    // three hooks' WndMessageX events to the handlers below. The object must
    // outlive those bindings (it lives as long as the window).
    AutoFade(form::Form1& form, chatclient::Bridge& bridge, platform::EventPump& events,
             platform::SubclassHook& subClass1, platform::SubclassHook& subClass2,
             platform::SubclassHook& subClass3, platform::Timer& timer1,
             platform::AppExit& appExit);

    AutoFade(const AutoFade&) = delete;
    AutoFade& operator=(const AutoFade&) = delete;

    // Hook reports: the Enter key of the hooked box (platform/subclass_hook.h).
    // A report with wp 13 starts the pipeline, except the text messages the
    // pipeline sends itself (a twelve-byte line is read with wParam 13). The
    // pipeline's writes and presses are the answer, made by the box itself,
    // whole or not at all: a pipeline that stops before its line is in the
    // box (and, for an Instant Message, sent) answers nothing, so no box is
    // ever left emptied. A box longer than the bridge reads whole is left
    // alone.
    platform::BoxEdits SubClass1_WndMessageX(const platform::EnterReport& report);
    platform::BoxEdits SubClass2_WndMessageX(const platform::EnterReport& report);
    platform::BoxEdits SubClass3_WndMessageX(const platform::EnterReport& report);

    // Points SubClass2, SubClass1 and SubClass3, in this order, at the boxes
    // found now (0 where none), also when unchanged. Stops at once when
    // hooking was switched off while a lookup waited on the client.
    void Timer1_Timer();
    // The on/off switch: "on" switches hooking on (caption "off", Timer1
    // enabled); otherwise off (caption "on", hooks detached in order 1, 2, 3,
    // Timer1 disabled).
    void Label1_Click();
    // Detaches SubClass1, SubClass2 and SubClass3, in this order, then ends
    // the program.
    void Label3_Click();

private:
    enum class Route { kChat, kIm1, kIm2 };

    platform::BoxEdits onReport(Route route, const platform::EnterReport& report);
    // The pipeline for one report; deadline: when the box stops waiting for
    // the answer (on the bridge's clock). Returns the answer.
    platform::BoxEdits fadeOnEnter(Route route, double deadline);
    platform::WindowHandle findBox(Route route);
    std::u16string fadeWithPalette(std::u16string_view line);
    void releaseHooks();

    form::Form1& form_;
    chatclient::Bridge& bridge_;
    platform::EventPump& events_;
    platform::SubclassHook& subClass1_;
    platform::SubclassHook& subClass2_;
    platform::SubclassHook& subClass3_;
    platform::Timer& timer1_;
    platform::AppExit& appExit_;
};

}  // namespace tintwell::hooks
