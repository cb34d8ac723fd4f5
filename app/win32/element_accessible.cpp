// The accessible object (MSAA IAccessible) of one element's window (see element_accessible.h).
#include "app/win32/element_accessible.h"

#include <initguid.h>  // defines IID_IAccessible, in this file only
#include <oleacc.h>
#include <oleidl.h>

#include <string>

#include "form/accessibility.h"
#include "platform/win32/scoped_handles.h"
#include "platform/win32/system_library.h"

namespace tintwell::app::win32 {
namespace {

using platform::win32::UniqueCom;

using LresultFromObjectFn = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
using CreateStdAccessibleObjectFn = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);

// oleacc.dll's two functions, looked up once, on the first request.
struct Oleacc {
    platform::win32::UniqueModule module = platform::win32::loadSystemLibrary(L"oleacc.dll");
    LresultFromObjectFn lresultFromObject =
        platform::win32::findFunction<LresultFromObjectFn>(module.get(), "LresultFromObject");
    CreateStdAccessibleObjectFn createStandard =
        platform::win32::findFunction<CreateStdAccessibleObjectFn>(module.get(),
                                                                   "CreateStdAccessibleObject");
};

const Oleacc& oleacc() {
    static const Oleacc theOleacc;
    return theOleacc;
}

bool isSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// The text as a BSTR for the caller to free; S_FALSE and null for empty text.
HRESULT giveText(const std::u16string& text, BSTR* out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (text.empty()) return S_FALSE;
    *out = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()),
                             static_cast<UINT>(text.size()));
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

LONG systemRole(form::AccessibleRole role) {
    switch (role) {
        case form::AccessibleRole::kPushButton:
            return ROLE_SYSTEM_PUSHBUTTON;
        case form::AccessibleRole::kCheckButton:
            return ROLE_SYSTEM_CHECKBUTTON;
        case form::AccessibleRole::kSlider:
            return ROLE_SYSTEM_SLIDER;
        case form::AccessibleRole::kNone:
            break;
    }
    return ROLE_SYSTEM_CLIENT;
}

class ElementAccessible final : public IAccessible, public IOleWindow {
public:
    ElementAccessible(HWND window, form::ControlId id, FindAccessibleView find)
        : window_(window), id_(id), find_(find) {
        if (oleacc().createStandard != nullptr) {
            IAccessible* standard = nullptr;
            if (SUCCEEDED(oleacc().createStandard(window, OBJID_CLIENT, IID_IAccessible,
                                                  reinterpret_cast<void**>(&standard)))) {
                standard_.reset(standard);
            }
        }
    }
    ElementAccessible(const ElementAccessible&) = delete;
    ElementAccessible& operator=(const ElementAccessible&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IAccessible) {
            *out = static_cast<IAccessible*>(this);
        } else if (iid == IID_IOleWindow) {
            *out = static_cast<IOleWindow*>(this);
        } else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    // IDispatch: no type information; clients call the methods directly.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count == nullptr) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return E_NOTIMPL;
    }

    // IOleWindow: the element's window.
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
        if (window == nullptr) return E_POINTER;
        *window = window_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IAccessible: the structure (parent, place) comes from the window.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        if (parent == nullptr) return E_POINTER;
        *parent = nullptr;
        return standard_ ? standard_.get()->get_accParent(parent) : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        if (count == nullptr) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT, IDispatch** child) override {
        if (child == nullptr) return E_POINTER;
        *child = nullptr;
        return E_INVALIDARG;  // an element has no children
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        const form::Element* e = nullptr;
        const form::Form1* form = nullptr;
        if (const HRESULT checked = look(child, e, form); FAILED(checked)) return checked;
        return giveText(form::accessibleName(*form, *e), name);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        const form::Element* e = nullptr;
        const form::Form1* form = nullptr;
        if (const HRESULT checked = look(child, e, form); FAILED(checked)) return checked;
        return giveText(form::accessibleValue(*form, *e), value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
        return nothingToSay(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (role == nullptr) return E_POINTER;
        role->vt = VT_EMPTY;
        const form::Element* e = nullptr;
        const form::Form1* form = nullptr;
        if (const HRESULT checked = look(child, e, form); FAILED(checked)) return checked;
        role->vt = VT_I4;
        role->lVal = systemRole(form::accessibleRole(*e));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        if (state == nullptr) return E_POINTER;
        state->vt = VT_EMPTY;
        const form::Element* e = nullptr;
        const form::Form1* form = nullptr;
        if (const HRESULT checked = look(child, e, form); FAILED(checked)) return checked;
        LONG flags = STATE_SYSTEM_FOCUSABLE;
        if (GetFocus() == window_) flags |= STATE_SYSTEM_FOCUSED;
        if (form::accessibleChecked(*form, *e)) flags |= STATE_SYSTEM_CHECKED;
        if (!IsWindowVisible(window_)) flags |= STATE_SYSTEM_INVISIBLE;
        state->vt = VT_I4;
        state->lVal = flags;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* text) override {
        return nothingToSay(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        if (file == nullptr || topic == nullptr) return E_POINTER;
        *file = nullptr;
        *topic = -1;
        return isSelf(child) ? S_FALSE : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        const form::Element* e = nullptr;
        const form::Form1* form = nullptr;
        if (const HRESULT checked = look(child, e, form); FAILED(checked)) return checked;
        return giveText(form::accessibleShortcut(*e), shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        if (focus == nullptr) return E_POINTER;
        focus->vt = VT_EMPTY;
        if (GetFocus() != window_) return S_FALSE;
        focus->vt = VT_I4;
        focus->lVal = CHILDID_SELF;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        if (selection == nullptr) return E_POINTER;
        selection->vt = VT_EMPTY;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        const form::Element* e = nullptr;
        const form::Form1* form = nullptr;
        if (const HRESULT checked = look(child, e, form); FAILED(checked)) return checked;
        switch (form::accessibleRole(*e)) {
            case form::AccessibleRole::kPushButton:
                return giveText(u"Press", action);
            case form::AccessibleRole::kCheckButton:
                return giveText(form::accessibleChecked(*form, *e) ? u"Uncheck" : u"Check", action);
            default:
                return giveText(u"", action);
        }
    }
    HRESULT STDMETHODCALLTYPE accSelect(long, VARIANT) override { return DISP_E_MEMBERNOTFOUND; }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) override {
        if (left == nullptr || top == nullptr || width == nullptr || height == nullptr)
            return E_POINTER;
        *left = *top = *width = *height = 0;
        if (!isSelf(child)) return E_INVALIDARG;
        RECT box{};
        if (!GetWindowRect(window_, &box)) return CO_E_OBJNOTCONNECTED;
        *left = box.left;
        *top = box.top;
        *width = box.right - box.left;
        *height = box.bottom - box.top;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        if (end == nullptr) return E_POINTER;
        end->vt = VT_EMPTY;
        return standard_ ? standard_.get()->accNavigate(direction, start, end)
                         : DISP_E_MEMBERNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* hit) override {
        if (hit == nullptr) return E_POINTER;
        hit->vt = VT_EMPTY;
        RECT box{};
        if (!GetWindowRect(window_, &box)) return CO_E_OBJNOTCONNECTED;
        if (!PtInRect(&box, POINT{x, y})) return S_FALSE;
        hit->vt = VT_I4;
        hit->lVal = CHILDID_SELF;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        const form::Element* e = nullptr;
        const form::Form1* form = nullptr;
        if (const HRESULT checked = look(child, e, form); FAILED(checked)) return checked;
        if (e->click == form::Reaction::kNone) return DISP_E_MEMBERNOTFOUND;
        find_(window_)->postDefaultAction(id_);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return DISP_E_MEMBERNOTFOUND; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return DISP_E_MEMBERNOTFOUND; }

private:
    ~ElementAccessible() = default;

    // The element and the program's state now, for a question about child;
    // an error when child is not the element itself or the program is gone.
    HRESULT look(const VARIANT& child, const form::Element*& element,
                 const form::Form1*& form) const {
        if (!isSelf(child)) return E_INVALIDARG;
        AccessibleView* view = IsWindow(window_) ? find_(window_) : nullptr;
        form = view != nullptr ? view->accessibleForm() : nullptr;
        element = form::findElement(id_);
        return form != nullptr && element != nullptr ? S_OK : CO_E_OBJNOTCONNECTED;
    }

    HRESULT nothingToSay(const VARIANT& child, BSTR* text) const {
        if (text == nullptr) return E_POINTER;
        *text = nullptr;
        return isSelf(child) ? S_FALSE : E_INVALIDARG;
    }

    LONG references_ = 1;
    HWND window_;
    form::ControlId id_;
    FindAccessibleView find_;
    UniqueCom<IAccessible> standard_;  // the system's object of the window: parent, navigation
};

}  // namespace

LRESULT answerGetObject(HWND window, form::ControlId id, WPARAM wParam, LPARAM lParam,
                        FindAccessibleView find) {
    // The object ID comes as a 32-bit value, sign-extended or not.
    if (static_cast<LONG>(static_cast<DWORD>(lParam)) != OBJID_CLIENT ||
        oleacc().lresultFromObject == nullptr) {
        return 0;
    }
    auto* object = new ElementAccessible(window, id, find);
    const LRESULT answer =
        oleacc().lresultFromObject(IID_IAccessible, wParam, static_cast<IAccessible*>(object));
    object->Release();  // the answer holds its own reference
    return answer;
}

}  // namespace tintwell::app::win32
