// The whole program's services as fakes, shared by the tests of the program and of what it tells.
#pragma once

#include "app/tintwell_app.h"
#include "platform/fake/app_exit.h"
#include "platform/fake/clock.h"
#include "platform/fake/colour_chooser.h"
#include "platform/fake/error_text.h"
#include "platform/fake/event_pump.h"
#include "platform/fake/file_dialog.h"
#include "platform/fake/file_store.h"
#include "platform/fake/popup_menu.h"
#include "platform/fake/settings_store.h"
#include "platform/fake/subclass_hook.h"
#include "platform/fake/timer.h"
#include "platform/fake/window_frame.h"
#include "platform/fake/window_ops.h"
#include "platform/std/code_page_1252.h"

namespace tintwell::app {

// Every service the program takes, as a fake; services() hands them over.
struct ProgramFakes {
    platform::fake::FakeSettingsStore settings;
    platform::fake::FakeColourChooser blahz;
    platform::fake::FakeFileDialog dialog;
    platform::fake::FakeFileStore files;
    platform::fake::FakePopupMenu options;
    platform::fake::FakeWindowSystem windows;
    platform::stdlib::CodePage1252 codePage;
    platform::fake::FakeClock clock;
    platform::fake::FakeEventPump events{clock};
    platform::fake::HookLog hookLog;
    platform::fake::FakeSubclassHook sub1{"SubClass1", &hookLog};
    platform::fake::FakeSubclassHook sub2{"SubClass2", &hookLog};
    platform::fake::FakeSubclassHook sub3{"SubClass3", &hookLog};
    platform::fake::FakeTimer timer1;
    platform::fake::FakeAppExit appExit;
    platform::fake::FakeWindowFrame frame;
    platform::fake::FakeTrayIcon icon1;
    platform::fake::FakeErrorText errorText;

    ProgramFakes() {
        for (auto* hook : {&sub1, &sub2, &sub3}) hook->connect(windows, clock);
    }

    Services services() {
        return Services{.settings = settings,
                        .blahz = blahz,
                        .CommonDialog1 = dialog,
                        .files = files,
                        .options = options,
                        .windows = windows,
                        .codePage = codePage,
                        .clock = clock,
                        .events = events,
                        .SubClass1 = sub1,
                        .SubClass2 = sub2,
                        .SubClass3 = sub3,
                        .Timer1 = timer1,
                        .appExit = appExit,
                        .frame = frame,
                        .icon1 = icon1,
                        .errorText = errorText,
                        .programFolder = u"C:\\Tintwell"};
    }
};

}  // namespace tintwell::app
