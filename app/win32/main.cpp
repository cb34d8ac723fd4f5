// Tintwell's entry point on Windows: builds the real platform services, the program and its window.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <memory>
#include <string>

#include "form/captions.h"
#include "app/tintwell_app.h"
#include "app/win32/form1_view.h"
#include "platform/win32/app_exit.h"
#include "platform/win32/clock.h"
#include "platform/win32/code_page.h"
#include "platform/win32/colour_chooser.h"
#include "platform/win32/event_pump.h"
#include "platform/win32/file_dialog.h"
#include "platform/win32/file_store.h"
#include "platform/win32/popup_menu.h"
#include "platform/win32/settings_store.h"
#include "platform/win32/subclass_hook.h"
#include "platform/win32/timer.h"
#include "platform/win32/tray_icon.h"
#include "platform/win32/window_frame.h"
#include "platform/win32/window_ops.h"
#include "resources/resource_ids.h"

namespace {

// The folder of the program's executable, without a trailing separator.
std::u16string ProgramFolder() {
    std::wstring path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    const std::size_t slash = path.find_last_of(L"\\/");
    path.resize(slash == std::wstring::npos ? 0 : slash);
    return std::u16string(path.begin(), path.end());
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    using namespace tintwell;
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);

    std::unique_ptr<app::win32::Form1View> view = app::win32::Form1View::Create(instance);
    if (!view) return 1;
    const HWND form = view->hwnd();
    const HICON icon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_TINTWELL),
                                                     IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                     GetSystemMetrics(SM_CYSMICON), 0));

    platform::win32::SettingsStore settings;
    platform::win32::ColourChooser blahz(form);
    platform::win32::FileDialog commonDialog1(form);
    platform::win32::FileStore files;
    platform::win32::PopupMenu options(form);
    platform::win32::WindowOps windows;
    platform::win32::CodePage codePage;
    platform::win32::Clock clock;
    platform::win32::EventPump events;
    platform::win32::SubclassHook subClass1, subClass2, subClass3;
    platform::win32::Timer timer1;
    platform::win32::AppExit appExit;
    platform::win32::WindowFrame frame(form);
    platform::win32::TrayIcon icon1(icon, form::captions::kTrayTooltip);

    app::TintwellApp program(app::Services{settings, blahz, commonDialog1, files, options, windows,
                                           codePage, clock, events, subClass1, subClass2, subClass3,
                                           timer1, appExit, frame, icon1, ProgramFolder()});
    view->attach(program);
    program.load();
    view->render();
    view->show();

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
