// The Win32 view of the main window: draws the element model with the skin and forwards the user's
// actions, from the mouse and the keyboard.
#include "app/win32/form1_view.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "form/accessibility.h"
#include "form/elements.h"
#include "platform/win32/png_bitmap.h"
#include "platform/win32/system_library.h"
#include "platform/win32/text.h"
#include "resources/resource_ids.h"

namespace tintwell::app::win32 {
namespace {

using platform::win32::fromUtf8;
using platform::win32::PaintDc;
using platform::win32::SelectedObject;
using platform::win32::toWide;
using platform::win32::UniqueBitmap;
using platform::win32::UniqueBrush;
using platform::win32::UniqueDc;
using platform::win32::UniqueFont;
using platform::win32::UniqueModule;
using platform::win32::WindowDc;

constexpr wchar_t kElementClass[] = L"TintwellElement";

// Posted to the main window with a control ID in wParam: run that element's
// click now (a screen reader asked for it).
constexpr UINT kDefaultActionMessage = WM_APP + 10;

// The skin drawn at each DPI but 96 (a bitmap resource): PNG resources.
struct SkinDrawing {
    int dpi;
    int resource;
};
constexpr SkinDrawing kSkinPngs[] = {{120, IDR_SKIN_125}, {144, IDR_SKIN_150}, {192, IDR_SKIN_200}};

// A resource's bytes, as long as the module is loaded; empty when missing.
std::span<const std::byte> resourceBytes(HINSTANCE instance, int id) {
    const HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(id), RT_RCDATA);
    const HGLOBAL loaded = found != nullptr ? LoadResource(instance, found) : nullptr;
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr) return {};
    return {static_cast<const std::byte*>(bytes), SizeofResource(instance, found)};
}

// The key a virtual-key code stands for in form/keyboard.h; kOther for the rest.
form::Key keyOf(WPARAM virtualKey) {
    switch (virtualKey) {
        case VK_TAB:
            return form::Key::kTab;
        case VK_SPACE:
            return form::Key::kSpace;
        case VK_RETURN:
            return form::Key::kEnter;
        case VK_LEFT:
            return form::Key::kLeft;
        case VK_RIGHT:
            return form::Key::kRight;
        case VK_UP:
            return form::Key::kUp;
        case VK_DOWN:
            return form::Key::kDown;
        case VK_PRIOR:
            return form::Key::kPageUp;
        case VK_NEXT:
            return form::Key::kPageDown;
        case VK_HOME:
            return form::Key::kHome;
        case VK_END:
            return form::Key::kEnd;
        default:
            return form::Key::kOther;
    }
}

bool held(int virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0; }

// The object ID of WM_GETOBJECT as the 32-bit value it is.
bool asksForClient(LPARAM objectId) {
    return static_cast<LONG>(static_cast<DWORD>(objectId)) == OBJID_CLIENT;
}

// The caption with "&" before its access key, for DrawText to underline it
// (any "&" of its own doubled, so that it shows as itself).
std::wstring withAccessKey(const std::wstring& caption, std::size_t at) {
    std::wstring marked;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (i == at) marked += L'&';
        if (caption[i] == L'&') marked += L'&';
        marked += caption[i];
    }
    return marked;
}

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
    readCueSettings();
    layoutForDpi(DpiOf(hwnd()));
    return true;
}

void Form1View::createChildren() {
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
            if (child != nullptr) {
                SetScrollRange(child, SB_CTL, 0, form::scrollSpan(*e.scroll), FALSE);
                // The view takes the bar's keys, focus and accessible object; the
                // bar's own procedure does the rest. Every bar has the same one.
                const auto own = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
                    child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ScrollBarProc)));
                if (scrollBarProc_ == nullptr) scrollBarProc_ = own;
            }
        } else {
            // Labels show their caption (set by render()); the others carry their name.
            const std::wstring text = e.kind == form::ElementKind::Label ? std::wstring() : name;
            child = CreateWindowExW(0, kElementClass, text.c_str(), WS_CHILD | visible, 0, 0, 1, 1,
                                    hwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(e.id)),
                                    instance_, nullptr);
        }
        if (child == nullptr) continue;
        SetWindowLongPtrW(child, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&e));
        children_.push_back(Child{&e, child, {}});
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

UniqueBitmap Form1View::skinDrawnAt(int dpi) const {
    for (const SkinDrawing& drawing : kSkinPngs) {
        if (drawing.dpi == dpi) {
            return platform::win32::bitmapFromPng(resourceBytes(instance_, drawing.resource));
        }
    }
    return {};
}

std::unique_ptr<const Form1View::ScaledSkin> Form1View::scaleSkin() const {
    // The drawing for this DPI; the one for 96 DPI when that is it, or when
    // the other cannot be read (no GDI+): then it is scaled as it stands.
    const int drawnAt = form::skinDpiFor(dpi_);
    const UniqueBitmap drawn = drawnAt == form::kBaseDpi ? UniqueBitmap() : skinDrawnAt(drawnAt);
    const HBITMAP source = drawn ? drawn.get() : skinSource_.get();
    if (source == nullptr) return nullptr;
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
    GetObjectW(source, sizeof(info), &info);
    const UniqueDc sourceDc(CreateCompatibleDC(skin->dc.get()));
    const SelectedObject selected(sourceDc.get(), source);
    if (info.bmWidth == width && info.bmHeight == height) {
        BitBlt(skin->dc.get(), 0, 0, width, height, sourceDc.get(), 0, 0, SRCCOPY);
    } else {
        SetStretchBltMode(skin->dc.get(), HALFTONE);
        SetBrushOrgEx(skin->dc.get(), 0, 0, nullptr);
        StretchBlt(skin->dc.get(), 0, 0, width, height, sourceDc.get(), 0, 0, info.bmWidth,
                   info.bmHeight, SRCCOPY);
    }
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
    const HWND focused = GetFocus();
    const form::Form1& model = app_->form();
    for (Child& c : children_) {
        const form::Element& e = *c.element;
        const form::ElementState state = app_->state(e.id);
        if (IsScrollBar(e)) {
            const int position = form::scrollPositionOf(*e.scroll, state.value);
            if (GetScrollPos(c.hwnd, SB_CTL) != position) {
                SetScrollPos(c.hwnd, SB_CTL, position, TRUE);
                // The bar drew itself without the focus rectangle.
                if (c.hwnd == focused) InvalidateRect(c.hwnd, nullptr, FALSE);
            }
        } else {
            if (e.kind == form::ElementKind::Label) {
                // The caption is also the window's text, for scripts and tools.
                const std::wstring caption = toWide(state.caption);
                wchar_t current[256] = {};
                GetWindowTextW(c.hwnd, current, 256);
                if (caption != current) SetWindowTextW(c.hwnd, caption.c_str());
            }
            InvalidateRect(c.hwnd, nullptr, FALSE);
        }
        // Assistive tools hear what changed (the first render only notes it).
        if (form::accessibleRole(e) == form::AccessibleRole::kNone) continue;
        Told now{form::accessibleName(model, e), form::accessibleValue(model, e),
                 form::accessibleChecked(model, e)};
        if (told_) {
            if (now.name != c.told.name)
                NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, c.hwnd, OBJID_CLIENT, CHILDID_SELF);
            if (now.value != c.told.value)
                NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, c.hwnd, OBJID_CLIENT, CHILDID_SELF);
            if (now.checked != c.told.checked)
                NotifyWinEvent(EVENT_OBJECT_STATECHANGE, c.hwnd, OBJID_CLIENT, CHILDID_SELF);
        }
        c.told = std::move(now);
    }
    told_ = true;
}

const Form1View::Child* Form1View::childOf(HWND hwnd) const {
    for (const Child& c : children_) {
        if (c.hwnd == hwnd) return &c;
    }
    return nullptr;
}

const Form1View::Child* Form1View::childOf(form::ControlId id) const {
    for (const Child& c : children_) {
        if (c.element->id == id) return &c;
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
            position = form::steppedPosition(range, position, form::ScrollStep::kLineUp);
            break;
        case SB_LINEDOWN:
            position = form::steppedPosition(range, position, form::ScrollStep::kLineDown);
            break;
        case SB_PAGEUP:
            position = form::steppedPosition(range, position, form::ScrollStep::kPageUp);
            break;
        case SB_PAGEDOWN:
            position = form::steppedPosition(range, position, form::ScrollStep::kPageDown);
            break;
        case SB_TOP:
            position = form::steppedPosition(range, position, form::ScrollStep::kTop);
            break;
        case SB_BOTTOM:
            position = form::steppedPosition(range, position, form::ScrollStep::kBottom);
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
    tell(notice);
}

void Form1View::tell(const std::optional<Notice>& notice) {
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
            const std::optional<std::size_t> key = form::accessKeyIndex(element, state.caption);
            const bool underlined = key && cueShown(UISF_HIDEACCEL);
            // The access key underlined, once the keyboard is in use.
            const std::wstring text = underlined ? withAccessKey(caption, *key) : caption;
            const UINT format =
                DT_LEFT | DT_TOP | DT_SINGLELINE | (underlined ? 0u : UINT{DT_NOPREFIX});
            DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
            if (GetFocus() == child && cueShown(UISF_HIDEFOCUS)) {
                // Around the text, below the cell's line that the label's top row lies under.
                RECT around = rect;
                DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &around,
                          format | DT_CALCRECT);
                around.right += 2;
                around.top += 1;
                around.bottom += 1;
                IntersectRect(&around, &around, &rect);
                paintFocus(dc, around);
            }
            break;
        }
        default:
            break;
    }
    if (element.kind == form::ElementKind::PictureBox) paintBoxFocus(child, dc);
}

void Form1View::paintBoxFocus(HWND child, HDC dc) const {
    if (GetFocus() != child || !cueShown(UISF_HIDEFOCUS)) return;
    // Inside a swatch's border, inside a scroll bar's edge.
    RECT rect;
    GetClientRect(child, &rect);
    const int inset = form::twipsToPixels(15, dpi_);
    InflateRect(&rect, -inset, -inset);
    paintFocus(dc, rect);
}

void Form1View::paintFocus(HDC dc, const RECT& rect) {
    // Inverted dots: seen on every colour of the skin and the swatches.
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    DrawFocusRect(dc, &rect);
}

// -- the keyboard ---------------------------------------------------------------

std::optional<form::ControlId> Form1View::focusedElement() const {
    const Child* c = childOf(GetFocus());
    return c != nullptr ? std::optional<form::ControlId>(c->element->id) : std::nullopt;
}

bool Form1View::onKey(UINT message, WPARAM wParam, LPARAM lParam) {
    if (app_ == nullptr) return false;
    if (message == WM_SYSKEYDOWN) {
        // Alt shows the access keys; the system's own handling goes on.
        if (wParam == VK_MENU) showCues(UISF_HIDEACCEL);
        return false;
    }
    if (message == WM_SYSCHAR) {
        return run(form::commandForAccessKey(static_cast<char16_t>(wParam)));
    }
    const form::Key key = keyOf(wParam);
    if (message != WM_KEYDOWN || key == form::Key::kOther) return false;
    const form::KeyCommand command =
        form::commandFor(focusedElement(), {key, held(VK_SHIFT), held(VK_CONTROL)});
    // A Space or an Enter held down clicks once, not once per repeat.
    const bool repeated = (lParam & (LPARAM{1} << 30)) != 0;
    if (repeated && command.click) return true;
    return run(command);
}

bool Form1View::run(const form::KeyCommand& command) {
    if (!command.handled() || app_ == nullptr) return false;
    showCues(UISF_HIDEFOCUS);  // the keyboard is in use
    if (command.focus) focus(*command.focus);
    if (command.click || command.scroll) {
        // A menu the click opens opens under its element, not at the pointer.
        if (const Child* clicked = command.click ? childOf(*command.click) : nullptr) {
            RECT box{};
            GetWindowRect(clicked->hwnd, &box);
            menuPlace_ = POINT{box.left, box.bottom};
        }
        const std::optional<Notice> notice = app_->key(command);
        menuPlace_.reset();
        render();
        tell(notice);
    }
    return true;
}

void Form1View::focus(form::ControlId id) {
    if (const Child* c = childOf(id)) SetFocus(c->hwnd);  // announces the focus to assistive tools
}

void Form1View::showCues(WORD cues) {
    if ((hiddenCues_ & cues) != 0) {
        SendMessageW(hwnd(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, cues), 0);
    }
}

void Form1View::repaint(HWND child) const {
    InvalidateRect(child, nullptr, FALSE);
    // A label paints the skin over its whole box, also where a line of the
    // command column crosses it: the lines are painted again after it.
    if (const Child* c = childOf(child);
        c != nullptr && c->element->kind == form::ElementKind::Label) {
        for (const Child& line : children_) {
            if (line.element->kind == form::ElementKind::Line)
                InvalidateRect(line.hwnd, nullptr, FALSE);
        }
    }
}

bool Form1View::cueShown(WORD cue) const { return cuesAlways_ || (hiddenCues_ & cue) == 0; }

void Form1View::onUiState(WPARAM wParam) {
    const WORD cues = HIWORD(wParam) & (UISF_HIDEFOCUS | UISF_HIDEACCEL);
    const WORD before = hiddenCues_;
    if (LOWORD(wParam) == UIS_SET) hiddenCues_ |= cues;
    if (LOWORD(wParam) == UIS_CLEAR) hiddenCues_ &= static_cast<WORD>(~cues);
    if (hiddenCues_ != before) {
        for (const Child& c : children_) InvalidateRect(c.hwnd, nullptr, FALSE);
    }
}

void Form1View::readCueSettings() {
    BOOL always = FALSE;
    if (!SystemParametersInfoW(SPI_GETKEYBOARDCUES, 0, &always, 0)) always = FALSE;
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof(contrast);
    const bool highContrast =
        SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0) &&
        (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
    cuesAlways_ = always || highContrast;
}

bool Form1View::elementCommon(HWND hwnd, const form::Element& element, UINT message, WPARAM wParam,
                              LPARAM lParam, LRESULT& result) {
    result = 0;
    switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_SYSCHAR:
            return onKey(message, wParam, lParam);
        case WM_SETFOCUS:
            // No caret (a scroll bar would blink its thumb): the focus
            // rectangle shows the focus.
            lastFocus_ = element.id;
            repaint(hwnd);
            return true;
        case WM_KILLFOCUS:
            repaint(hwnd);
            return true;
        case WM_GETOBJECT:
            if (!asksForClient(lParam) ||
                form::accessibleRole(element) == form::AccessibleRole::kNone) {
                return false;
            }
            result = answerGetObject(hwnd, element.id, wParam, lParam, &viewOfElement);
            return result != 0;
        default:
            return false;
    }
}

// -- assistive tools ---------------------------------------------------------------

const form::Form1* Form1View::accessibleForm() const {
    return app_ != nullptr ? &app_->form() : nullptr;
}

void Form1View::postDefaultAction(form::ControlId id) {
    PostMessageW(hwnd(), kDefaultActionMessage, static_cast<WPARAM>(id), 0);
}

AccessibleView* Form1View::viewOfElement(HWND element) {
    return reinterpret_cast<Form1View*>(GetWindowLongPtrW(GetParent(element), GWLP_USERDATA));
}

// -- window procedures ---------------------------------------------------------------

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
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_SYSCHAR:
            // No element has the focus: the window's own keys.
            if (onKey(message, wParam, lParam)) return 0;
            break;
        case WM_CONTEXTMENU:
            // From the keyboard (Shift+F10, the context-menu key) the place is
            // -1, -1; a right click keeps doing what it did (nothing).
            if (static_cast<DWORD>(lParam) == 0xFFFFFFFF) {
                run(form::commandFor(focusedElement(), {form::Key::kContextMenu}));
                return 0;
            }
            break;
        case WM_SETFOCUS:
            // The window is active again: the element that had the focus gets it back.
            if (const Child* c = lastFocus_ ? childOf(*lastFocus_) : nullptr;
                c != nullptr && IsWindowVisible(c->hwnd)) {
                SetFocus(c->hwnd);
            }
            return 0;
        case WM_CHANGEUISTATE:
            // The top of its tree: the change applies to the window and its children.
            SendMessageW(hwnd(), WM_UPDATEUISTATE, wParam, lParam);
            return 0;
        case WM_UPDATEUISTATE:
            onUiState(wParam);
            break;  // the system keeps it too and passes it to the children
        case WM_SETTINGCHANGE:
            readCueSettings();
            for (const Child& c : children_) InvalidateRect(c.hwnd, nullptr, FALSE);
            break;
        case kDefaultActionMessage:
            if (const form::Element* e = form::findElement(static_cast<form::ControlId>(wParam));
                e != nullptr && TintwellApp::clickable(*e)) {
                onClick(*e);
            }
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

LRESULT CALLBACK Form1View::ScrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* view = reinterpret_cast<Form1View*>(GetWindowLongPtrW(GetParent(hwnd), GWLP_USERDATA));
    if (view != nullptr) return view->scrollBarMessage(hwnd, message, wParam, lParam);
    // The window is going: the bar's own procedure, which every bar shares.
    WNDCLASSW bar{};
    return GetClassInfoW(nullptr, L"SCROLLBAR", &bar)
               ? CallWindowProcW(bar.lpfnWndProc, hwnd, message, wParam, lParam)
               : DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT Form1View::elementMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto* element =
        reinterpret_cast<const form::Element*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (element == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    LRESULT result = 0;
    if (elementCommon(hwnd, *element, message, wParam, lParam, result)) return result;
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

LRESULT Form1View::scrollBarMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto* element =
        reinterpret_cast<const form::Element*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    LRESULT result = 0;
    if (element != nullptr && elementCommon(hwnd, *element, message, wParam, lParam, result)) {
        return result;
    }
    // The focused bar is painted whole, so that its focus rectangle, drawn
    // over it after, is drawn once.
    const bool withFocus =
        element != nullptr && message == WM_PAINT && GetFocus() == hwnd && cueShown(UISF_HIDEFOCUS);
    if (withFocus) InvalidateRect(hwnd, nullptr, FALSE);
    const LRESULT answer = scrollBarProc_ != nullptr
                               ? CallWindowProcW(scrollBarProc_, hwnd, message, wParam, lParam)
                               : DefWindowProcW(hwnd, message, wParam, lParam);
    if (withFocus) {
        const WindowDc dc(hwnd);
        paintBoxFocus(hwnd, dc.get());
    }
    return answer;
}

}  // namespace tintwell::app::win32
