// Tintwell's entry point on Windows: builds the real platform services, the program and its window.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <memory>
#include <string>

#include "app/hook_warnings.h"
#include "app/tintwell_app.h"
#include "app/win32/form1_view.h"
#include "app/win32/single_instance.h"
#include "form/captions.h"
#include "platform/win32/app_exit.h"
#include "platform/win32/clock.h"
#include "platform/win32/code_page.h"
#include "platform/win32/colour_chooser.h"
#include "platform/win32/error_text.h"
#include "platform/win32/event_pump.h"
#include "platform/win32/file_dialog.h"
#include "platform/win32/file_store.h"
#include "platform/win32/notices.h"
#include "platform/win32/popup_menu.h"
#include "platform/win32/program_folder.h"
#include "platform/win32/scoped_handles.h"
#include "platform/win32/settings_store.h"
#include "platform/win32/subclass_hook.h"
#include "platform/win32/text.h"
#include "platform/win32/timer.h"
#include "platform/win32/tray_icon.h"
#include "platform/win32/window_frame.h"
#include "platform/win32/window_ops.h"
#include "resources/resource_ids.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    using namespace tintwell;
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    app::win32::SingleInstance running;
    if (running.shouldEnd()) {
        if (const std::u16string notice = running.endNotice(); !notice.empty()) {
            MessageBoxW(nullptr, platform::win32::toWide(notice).c_str(),
                        platform::win32::toWide(app::kNoticeTitle).c_str(),
                        MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
        }
        return 0;
    }

    std::unique_ptr<app::win32::Form1View> view = app::win32::Form1View::Create(instance);
    if (!view) return 1;
    const HWND form = view->hwnd();
    // The tray's small icon, owned here: it outlives the tray icon below.
    const platform::win32::UniqueIcon icon(static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(IDI_TINTWELL), IMAGE_ICON,
                   GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0)));

    platform::win32::SettingsStore settings;
    platform::win32::ColourChooser blahz(form);
    platform::win32::FileDialog commonDialog1(form);
    platform::win32::FileStore files;
    platform::win32::PopupMenu options(form);
    options.setPlace([&view] { return view->menuPlace(); });
    platform::win32::WindowOps windows;
    platform::win32::CodePage codePage;
    platform::win32::Clock clock;
    platform::win32::EventPump events;
    platform::win32::SubclassHook subClass1, subClass2, subClass3;
    platform::win32::Notices notices(form);
    const app::HookWarnings hookWarnings({&subClass1, &subClass2, &subClass3}, notices);
    platform::win32::Timer timer1;
    platform::win32::AppExit appExit;
    platform::win32::WindowFrame frame(form);
    platform::win32::TrayIcon icon1(icon.get(), form::captions::kTrayTooltip);
    platform::win32::ErrorText errorText;
    const std::u16string programFolder =
        platform::win32::toU16(platform::win32::programFolder().value_or(std::wstring()));

    app::TintwellApp program(app::Services{.settings = settings,
                                           .blahz = blahz,
                                           .CommonDialog1 = commonDialog1,
                                           .files = files,
                                           .options = options,
                                           .windows = windows,
                                           .codePage = codePage,
                                           .clock = clock,
                                           .events = events,
                                           .SubClass1 = subClass1,
                                           .SubClass2 = subClass2,
                                           .SubClass3 = subClass3,
                                           .Timer1 = timer1,
                                           .appExit = appExit,
                                           .frame = frame,
                                           .icon1 = icon1,
                                           .errorText = errorText,
                                           .programFolder = programFolder});
    view->attach(program);
    running.attach(program, notices);
    program.load();
    view->render();
    view->show();

    // Tintwell ends only by its own "exit" (ExitProcess, at once): a WM_QUIT,
    // which any program may post to one of its windows, ends nothing.
    MSG message;
    for (;;) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == -1) return 1;
        if (got == 0) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}
