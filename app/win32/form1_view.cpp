// The Win32 view of the main window: draws the element model with the skin and forwards the user's
// actions.
#include "app/win32/form1_view.h"

#include <initguid.h>  // defines the accessibility GUIDs used below, in this file only
#include <objbase.h>
#include <oleacc.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "form/elements.h"
#include "platform/win32/system_library.h"
#include "platform/win32/text.h"
#include "resources/resource_ids.h"

namespace tintwell::app::win32 {
namespace {

using platform::win32::ComApartment;
using platform::win32::fromUtf8;
using platform::win32::PaintDc;
using platform::win32::SelectedObject;
using platform::win32::toWide;
using platform::win32::UniqueBitmap;
using platform::win32::UniqueBrush;
using platform::win32::UniqueCom;
using platform::win32::UniqueDc;
using platform::win32::UniqueFont;
using platform::win32::UniqueModule;
using platform::win32::WindowDc;

constexpr wchar_t kElementClass[] = L"TintwellElement";

// The DPI of a window's monitor: the window's own from Windows 10 (1607) on,
// its monitor's from Windows 8.1 on, the system DPI before (every window has
// it there). Each function is looked up once.
int DpiOf(HWND hwnd) {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow = platform::win32::findFunction<GetDpiForWindowFn>(
        GetModuleHandleW(L"user32.dll"), "GetDpiForWindow");
    if (getDpiForWindow != nullptr) {
        if (const UINT dpi = getDpiForWindow(hwnd); dpi != 0) return static_cast<int>(dpi);
    }
    // GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &x, &y) in shcore.dll.
    using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    constexpr int kEffectiveDpi = 0;
    static const UniqueModule shcore = platform::win32::loadSystemLibrary(L"shcore.dll");
    static const auto getDpiForMonitor =
        platform::win32::findFunction<GetDpiForMonitorFn>(shcore.get(), "GetDpiForMonitor");
    if (getDpiForMonitor != nullptr) {
        UINT x = 0, y = 0;
        const HMONITOR monitor = MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST);
        if (SUCCEEDED(getDpiForMonitor(monitor, kEffectiveDpi, &x, &y)) && y != 0) {
            return static_cast<int>(y);
        }
    }
    const WindowDc dc(hwnd);
    const int dpi = dc.get() != nullptr ? GetDeviceCaps(dc.get(), LOGPIXELSY) : 0;
    return dpi > 0 ? dpi : form::kBaseDpi;
}

constexpr DWORD kFormStyle = WS_POPUP | WS_BORDER | WS_CLIPCHILDREN;
constexpr DWORD kFormExStyle = 0;

// The outer size of the main window for its client area at a DPI. The frame
// is one pixel at every DPI, so the system metrics' DPI does not matter.
SIZE FrameSizeFor(int dpi) {
    const form::PixelSize client = form::clientSizePixels(dpi);
    RECT rect{0, 0, client.width, client.height};
    AdjustWindowRectEx(&rect, kFormStyle, FALSE, kFormExStyle);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

// Gives each child the accessible name of its element's row (the lines have
// none). Quietly
// does nothing where the system offers no annotation service.
class AccessibleNames {
public:
    AccessibleNames() {
        IAccPropServices* services = nullptr;
        if (SUCCEEDED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_IAccPropServices,
                                       reinterpret_cast<void**>(&services)))) {
            services_.reset(services);
        }
    }
    void name(HWND hwnd, const std::wstring& text) {
        if (!services_) return;
        services_.get()->SetHwndPropStr(hwnd, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                        PROPID_ACC_NAME, text.c_str());
    }

private:
    ComApartment apartment_;  // entered before the service is made, left after it is released
    UniqueCom<IAccPropServices> services_;
};

bool IsScrollBar(const form::Element& e) {
    return e.kind == form::ElementKind::HorizontalScrollBar ||
           e.kind == form::ElementKind::VerticalScrollBar;
}

// The system's message font (the default control font); the stock GUI font
// where the system does not tell.
LOGFONTW MessageFont() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) {
        return metrics.lfMessageFont;
    }
#if WINVER >= 0x0600
    // Windows XP knows the structure without its last member.
    metrics.cbSize = offsetof(NONCLIENTMETRICSW, iPaddedBorderWidth);
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) {
        return metrics.lfMessageFont;
    }
#endif
    LOGFONTW font{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    return font;
}

// The default control font at 8 points.
UniqueFont MakeDefaultFont(int dpi) {
    LOGFONTW font = MessageFont();
    font.lfHeight = -form::pointsToPixels(8, dpi);
    font.lfWidth = 0;
    return UniqueFont(CreateFontIndirectW(&font));
}

UniqueFont MakeFont(const form::FontDescription& description, int dpi) {
    LOGFONTW font{};
    font.lfHeight = -form::pointsToPixels(description.points, dpi);
    font.lfWeight = description.weight;
    font.lfItalic = description.italic;
    font.lfUnderline = description.underline;
    font.lfStrikeOut = description.strikeOut;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = CLEARTYPE_QUALITY;  // Windows XP on; older systems draw it as the default
    lstrcpynW(font.lfFaceName, toWide(description.face).c_str(), LF_FACESIZE);
    return UniqueFont(CreateFontIndirectW(&font));
}

}  // namespace

// The skin scaled to the current DPI, selected into a memory DC of its own.
// The members go in reverse: the selection is undone, then the DC and the
// bitmap are deleted.
struct Form1View::ScaledSkin {
    UniqueBitmap bitmap;
    UniqueDc dc;
    std::optional<SelectedObject> selection;
};

Form1View::Form1View(HINSTANCE instance) : instance_(instance) {}

std::unique_ptr<Form1View> Form1View::Create(HINSTANCE instance) {
    std::unique_ptr<Form1View> view(new Form1View(instance));
    if (!view->createWindow()) return nullptr;
    return view;
}

Form1View::~Form1View() {
    // No message reaches this object while the window goes.
    if (window_) SetWindowLongPtrW(window_.get(), GWLP_USERDATA, 0);
}

bool Form1View::createWindow() {
    WNDCLASSEXW form{};
    form.cbSize = sizeof(form);
    form.lpfnWndProc = FormProc;
    form.hInstance = instance_;
    // Shared: the system keeps the class icon, which lives as long as the class.
    form.hIcon = static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(IDI_TINTWELL),
                                               IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
    form.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    form.lpszClassName = kFormClass;
    RegisterClassExW(&form);

    WNDCLASSEXW element{};
    element.cbSize = sizeof(element);
    element.lpfnWndProc = ElementProc;
    element.hInstance = instance_;
    element.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    element.lpszClassName = kElementClass;
    RegisterClassExW(&element);

    skinSource_.reset(static_cast<HBITMAP>(LoadImageW(instance_, MAKEINTRESOURCEW(IDB_SKIN),
                                                      IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));

    // Placed first at the size for 96 DPI; the real DPI is known once the
    // window exists on its monitor.
    RECT work{0, 0, 800, 600};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const SIZE size = FrameSizeFor(form::kBaseDpi);
    // FormProc takes the window into window_ as it is created.
    const HWND created = CreateWindowExW(kFormExStyle, kFormClass, L"Tintwell", kFormStyle,
                                         work.left + (work.right - work.left - size.cx) / 2,
                                         work.top + (work.bottom - work.top - size.cy) / 2, size.cx,
                                         size.cy, nullptr, nullptr, instance_, this);
    if (created == nullptr) {
        window_.release();  // the system has destroyed it already
        return false;
    }
    createChildren();
    layoutForDpi(DpiOf(hwnd()));
    return true;
}

void Form1View::createChildren() {
    AccessibleNames names;
    for (const form::Element& e : form::form1Elements()) {
        const DWORD visible = e.visible ? WS_VISIBLE : 0;
        HWND child = nullptr;
        const std::wstring name = toWide(fromUtf8(e.name));
        if (IsScrollBar(e)) {
            const DWORD kind =
                e.kind == form::ElementKind::HorizontalScrollBar ? SBS_HORZ : SBS_VERT;
            child = CreateWindowExW(
                0, L"SCROLLBAR", name.c_str(), WS_CHILD | visible | kind, 0, 0, 1, 1, hwnd(),
                reinterpret_cast<HMENU>(static_cast<INT_PTR>(e.id)), instance_, nullptr);
            if (child != nullptr)
                SetScrollRange(child, SB_CTL, 0, form::scrollSpan(*e.scroll), FALSE);
        } else {
            // Labels show their caption (set by render()); the others carry their name.
            const std::wstring text = e.kind == form::ElementKind::Label ? std::wstring() : name;
            child = CreateWindowExW(0, kElementClass, text.c_str(), WS_CHILD | visible, 0, 0, 1, 1,
                                    hwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(e.id)),
                                    instance_, nullptr);
            if (child != nullptr)
                SetWindowLongPtrW(child, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&e));
        }
        if (child == nullptr) continue;
        if (!e.accessibleName.empty()) names.name(child, toWide(e.accessibleName));
        children_.push_back(Child{&e, child});
    }
}

void Form1View::layoutForDpi(int dpi) {
    dpi_ = dpi;
    // Both fonts are made before either is swapped in; a font the system
    // cannot make leaves the one before in place. Fonts are selected into a
    // DC only while a child paints, so the old ones are free to go.
    UniqueFont defaultFont = MakeDefaultFont(dpi);
    UniqueFont tahomaFont = MakeFont(form::kTahoma9, dpi);
    if (defaultFont) defaultFont_ = std::move(defaultFont);
    if (tahomaFont) tahomaFont_ = std::move(tahomaFont);

    const SIZE size = FrameSizeFor(dpi);
    SetWindowPos(hwnd(), nullptr, 0, 0, size.cx, size.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (const Child& c : children_) {
        const form::PixelRect box = form::toPixels(c.element->box, dpi);
        int width = box.width, height = box.height;
        if (c.element->kind == form::ElementKind::Line) {
            width = width == 0 ? 1 : width;
            height = height == 0 ? 1 : height;
        }
        SetWindowPos(c.hwnd, nullptr, box.left, box.top, width, height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    skin_ = scaleSkin();
    InvalidateRect(hwnd(), nullptr, TRUE);
}

std::unique_ptr<const Form1View::ScaledSkin> Form1View::scaleSkin() const {
    if (!skinSource_) return nullptr;
    const int width = form::twipsToPixels(form::kSkinWidthTwips, dpi_);
    const int height = form::twipsToPixels(form::kSkinHeightTwips, dpi_);
    auto skin = std::make_unique<ScaledSkin>();
    {
        const WindowDc screen(hwnd());
        skin->dc.reset(CreateCompatibleDC(screen.get()));
        skin->bitmap.reset(CreateCompatibleBitmap(screen.get(), width, height));
    }
    if (!skin->dc || !skin->bitmap) return nullptr;
    skin->selection.emplace(skin->dc.get(), skin->bitmap.get());

    BITMAP info{};
    GetObjectW(skinSource_.get(), sizeof(info), &info);
    const UniqueDc source(CreateCompatibleDC(skin->dc.get()));
    const SelectedObject selected(source.get(), skinSource_.get());
    SetStretchBltMode(skin->dc.get(), HALFTONE);
    SetBrushOrgEx(skin->dc.get(), 0, 0, nullptr);
    StretchBlt(skin->dc.get(), 0, 0, width, height, source.get(), 0, 0, info.bmWidth, info.bmHeight,
               SRCCOPY);
    return skin;
}

void Form1View::attach(TintwellApp& app) {
    app_ = &app;
    render();
}

void Form1View::show() {
    ShowWindow(hwnd(), SW_SHOW);
    UpdateWindow(hwnd());
}

void Form1View::render() {
    if (app_ == nullptr) return;
    for (const Child& c : children_) {
        const form::ElementState state = app_->state(c.element->id);
        if (IsScrollBar(*c.element)) {
            const int position = form::scrollPositionOf(*c.element->scroll, state.value);
            if (GetScrollPos(c.hwnd, SB_CTL) != position)
                SetScrollPos(c.hwnd, SB_CTL, position, TRUE);
            continue;
        }
        if (c.element->kind == form::ElementKind::Label) {
            // The caption is also the window's text, for scripts and tools.
            const std::wstring caption = toWide(state.caption);
            wchar_t current[256] = {};
            GetWindowTextW(c.hwnd, current, 256);
            if (caption != current) SetWindowTextW(c.hwnd, caption.c_str());
        }
        InvalidateRect(c.hwnd, nullptr, FALSE);
    }
}

const Form1View::Child* Form1View::childOf(HWND hwnd) const {
    for (const Child& c : children_) {
        if (c.hwnd == hwnd) return &c;
    }
    return nullptr;
}

void Form1View::onScroll(HWND bar, int code, int thumb) {
    const Child* child = childOf(bar);
    if (child == nullptr || app_ == nullptr) return;
    const form::ScrollRange& range = *child->element->scroll;
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    GetScrollInfo(bar, SB_CTL, &info);
    int position = info.nPos;
    bool dragging = false;
    switch (code) {
        case SB_LINEUP:
            position -= range.smallChange;
            break;
        case SB_LINEDOWN:
            position += range.smallChange;
            break;
        case SB_PAGEUP:
            position -= range.largeChange;
            break;
        case SB_PAGEDOWN:
            position += range.largeChange;
            break;
        case SB_TOP:
            position = info.nMin;
            break;
        case SB_BOTTOM:
            position = info.nMax;
            break;
        // The thumb's position comes with the message (the ranges fit 16 bits).
        case SB_THUMBPOSITION:
            position = thumb;
            break;
        case SB_THUMBTRACK:
            position = thumb;
            dragging = true;
            break;
        default:
            return;
    }
    app_->scroll(child->element->id, form::scrollValueAt(range, position), dragging);
    render();
}

void Form1View::onClick(const form::Element& element) {
    if (app_ == nullptr) return;
    const std::optional<Notice> notice = app_->click(element.id);
    render();
    if (notice) {
        MessageBoxW(hwnd(), toWide(notice->text).c_str(), toWide(notice->title).c_str(),
                    MB_OK | MB_ICONWARNING);
    }
}

void Form1View::paintChild(HWND child, const form::Element& element, HDC dc) {
    RECT rect;
    GetClientRect(child, &rect);
    const form::ElementState state =
        app_ != nullptr ? app_->state(element.id) : form::ElementState{};
    switch (element.kind) {
        case form::ElementKind::PictureBox: {
            const UniqueBrush fill(CreateSolidBrush(state.colour & 0xFFFFFF));
            FillRect(dc, &rect, fill.get());
            if (state.border)
                FrameRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            break;
        }
        case form::ElementKind::Line:
            FillRect(dc, &rect, GetSysColorBrush(COLOR_WINDOWTEXT));
            break;
        case form::ElementKind::Label: {
            // Transparent: the skin shows through behind the text.
            RECT inForm = rect;
            MapWindowPoints(child, hwnd(), reinterpret_cast<POINT*>(&inForm), 2);
            if (skin_) {
                BitBlt(dc, 0, 0, rect.right, rect.bottom, skin_->dc.get(), inForm.left, inForm.top,
                       SRCCOPY);
            }
            const std::wstring caption = toWide(state.caption);
            const SelectedObject font(
                dc, element.font == form::Font::Tahoma9 ? tahomaFont_.get() : defaultFont_.get());
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
            DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &rect,
                      DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
            break;
        }
        default:
            break;
    }
}

LRESULT CALLBACK Form1View::FormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* view = static_cast<Form1View*>(create->lpCreateParams);
        view->window_.reset(hwnd);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view));
    }
    auto* view = reinterpret_cast<Form1View*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (view == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    return view->formMessage(message, wParam, lParam);
}

LRESULT Form1View::formMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND: {
            HDC dc = reinterpret_cast<HDC>(wParam);
            RECT rect;
            GetClientRect(hwnd(), &rect);
            if (skin_) {
                BitBlt(dc, 0, 0, rect.right, rect.bottom, skin_->dc.get(), 0, 0, SRCCOPY);
            } else {
                FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
            }
            return 1;
        }
        case WM_HSCROLL:
        case WM_VSCROLL:
            if (lParam != 0)
                onScroll(reinterpret_cast<HWND>(lParam), LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            // Any button on the window's own surface moves the window.
            if (app_ != nullptr) app_->mouseDownOnSurface();
            return 0;
        case WM_DPICHANGED: {
            const auto* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(hwnd(), nullptr, suggested->left, suggested->top,
                         suggested->right - suggested->left, suggested->bottom - suggested->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            layoutForDpi(HIWORD(wParam));
            return 0;
        }
        case WM_NCDESTROY: {
            // Destroyed by the system (DefWindowProc's close): nothing left to destroy.
            const HWND window = window_.release();
            return DefWindowProcW(window, message, wParam, lParam);
        }
        case WM_CLOSE:
            // Alt+F4 and the task bar's close end the program like "exit".
            if (app_ != nullptr) {
                app_->close();
                return 0;
            }
            break;
        default:
            break;
    }
    return DefWindowProcW(hwnd(), message, wParam, lParam);
}

LRESULT CALLBACK Form1View::ElementProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* view = reinterpret_cast<Form1View*>(GetWindowLongPtrW(GetParent(hwnd), GWLP_USERDATA));
    if (view == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    return view->elementMessage(hwnd, message, wParam, lParam);
}

LRESULT Form1View::elementMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto* element =
        reinterpret_cast<const form::Element*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (element == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    const bool clickable = TintwellApp::clickable(*element);
    switch (message) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            const PaintDc paint(hwnd);
            paintChild(hwnd, *element, paint.get());
            return 0;
        }
        case WM_LBUTTONDOWN:
            if (clickable) {
                // A click is a press and a release on the same element; the
                // capture keeps the release coming here if the mouse strays.
                pressed_ = hwnd;
                SetCapture(hwnd);
                return 0;
            }
            [[fallthrough]];
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            if (app_ != nullptr) app_->press(element->id);
            return 0;
        case WM_LBUTTONUP:
            if (clickable && pressed_ == hwnd) {
                pressed_ = nullptr;
                if (GetCapture() == hwnd) ReleaseCapture();
                RECT rect;
                GetClientRect(hwnd, &rect);
                const POINT at{static_cast<short>(LOWORD(lParam)),
                               static_cast<short>(HIWORD(lParam))};
                if (PtInRect(&rect, at)) onClick(*element);
            }
            return 0;
        case WM_CAPTURECHANGED:
            if (pressed_ == hwnd && reinterpret_cast<HWND>(lParam) != hwnd) pressed_ = nullptr;
            return 0;
        default:
            break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace tintwell::app::win32
