/*
 * Answers screen readers' requests for a control's accessible object by wrapping the system's own.
 * NameForScreenReaders subclasses a control with Naming and packs its id and kind into the
 * subclass's data; when WM_GETOBJECT asks for the client object, Naming creates the standard
 * object, wraps it in a NamedAccessible and hands that out. The wrapper looks the id up in the
 * core at each name or description request and passes on to the standard object what it does not
 * answer itself. A wrapper lives by its own reference count, apart from the window's subclass.
 */
#include "win32_view/accessible_names.h"

#include <commctrl.h>
#include <oleacc.h>

#include <atomic>
#include <memory>
#include <string>

#include "panel_core/accessible_names.h"
#include "win32/wide_text.h"

namespace fancfg::win32_view {
namespace {

using panel_core::ControlKind;

// Together with the address of Naming this number identifies the subclass on a window: setting it
// again on the same window replaces the packed data instead of adding a second layer, and removal
// needs the same pair.
constexpr UINT_PTR kNamingSubclass = 0x6e616d65;  // "name"

// The control's id and kind, as the subclass's data.
DWORD_PTR Pack(int id, ControlKind kind) {
    // The id takes the low 16 bits and the kind the bits above: id 1001 (0x3E9) with a kind of
    // value 2 packs to 0x203E9. The mask keeps a wider or negative id out of the kind's bits.
    return static_cast<DWORD_PTR>(static_cast<unsigned>(id) & 0xFFFFU) |
           (static_cast<DWORD_PTR>(kind) << 16U);
}
int IdOf(DWORD_PTR data) {
    return static_cast<int>(data & 0xFFFFU);
}
ControlKind KindOf(DWORD_PTR data) {
    return static_cast<ControlKind>((data >> 16U) & 0xFFFFU);
}

std::string WindowText(HWND window) {
    const int length = ::GetWindowTextLengthW(window);
    // One more character than the length, for the terminating null that GetWindowTextW writes; its
    // return value leaves the null out, so the resize after it trims the buffer to the text.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), length + 1)));
    return win32::Narrow(text);
}

// Hands the text out as a newly allocated BSTR, which the caller must free. An empty text still
// gives a non-null BSTR of length 0, and so S_OK.
HRESULT GiveText(const std::string& text, BSTR* out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    const std::wstring wide = win32::Widen(text);
    *out = ::SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

// The type is tested before lVal is read, since a VARIANT's value is a union.
bool IsSelf(const VARIANT& child) {
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// The system's accessible object of a control, telling the core's name and description of the
// control itself (and a list's item as its value); everything else (its role, state, children)
// is the system's.
class NamedAccessible final : public IAccessible {
  public:
    // Takes over the caller's reference to the standard object without an AddRef; the destructor
    // gives it back.
    NamedAccessible(IAccessible* standard, HWND window, DWORD_PTR control)
        : standard_(standard), window_(window), control_(control) {}
    NamedAccessible(const NamedAccessible&) = delete;
    NamedAccessible& operator=(const NamedAccessible&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) ||
            iid == __uuidof(IAccessible)) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        // The new count is kept in a local because the object, and references_ with it, may be
        // gone by the return.
        const ULONG left = --references_;
        if (left == 0) {
            // COM's own rule of lifetime: the last reference takes the object with it.
            const std::unique_ptr<NamedAccessible> last(this);
        }
        return left;
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        return standard_->GetTypeInfoCount(count);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return standard_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override {
        return standard_->GetIDsOfNames(iid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID iid, LCID locale, WORD flags,
                                     DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                     UINT* argument) override {
        return standard_->Invoke(member, iid, locale, flags, parameters, result, exception,
                                 argument);
    }

    // IAccessible: the name and description of the control itself are the core's.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        const panel_core::AccessibleName* named = panel_core::AccessibleNameOf(IdOf(control_));
        // Child elements and ids the core does not name keep the system's answer.
        if (!IsSelf(child) || named == nullptr) {
            return standard_->get_accName(child, name);
        }
        // The window's text is read at each request, so SpokenName works with the text the control
        // has now, not the one it had when it was named.
        return GiveText(
            panel_core::SpokenName(named->name, panel_core::NameTellsOf(KindOf(control_)),
                                   WindowText(window_)),
            name);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        const panel_core::AccessibleName* named = panel_core::AccessibleNameOf(IdOf(control_));
        if (!IsSelf(child) || named == nullptr) {
            return standard_->get_accDescription(child, description);
        }
        return GiveText(named->description, description);
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        return standard_->get_accParent(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        return standard_->get_accChildCount(count);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        return standard_->get_accChild(child, object);
    }
    // A list's value is the item it shows (or the text typed into it), as the Qt view tells it;
    // not every system's own object of a list says so.
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        const ControlKind kind = KindOf(control_);
        // Both kinds of list answer with their window text; an editable list's edit field comes
        // here too, since NameForScreenReaders registers it as a DropDownList.
        if (!IsSelf(child) ||
            (kind != ControlKind::DropDownList && kind != ControlKind::EditableDropDown)) {
            return standard_->get_accValue(child, value);
        }
        return GiveText(WindowText(window_), value);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return standard_->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return standard_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return standard_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return standard_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* keys) override {
        return standard_->get_accKeyboardShortcut(child, keys);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
        return standard_->get_accFocus(child);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        return standard_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return standard_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        return standard_->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) override {
        return standard_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        return standard_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT* child) override {
        return standard_->accHitTest(left, top, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return standard_->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return standard_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return standard_->put_accValue(child, value);
    }

  private:
    // Private, so that the object can neither live on the stack nor be deleted from outside;
    // Release ends it through the befriended default_delete.
    ~NamedAccessible() { standard_->Release(); }
    friend struct std::default_delete<NamedAccessible>;

    IAccessible* standard_;  // one reference, ours
    HWND window_;
    DWORD_PTR control_;
    // Starts at one for the creator, a reference Naming gives up after LresultFromObject.
    std::atomic<ULONG> references_{1};
};

LRESULT CALLBACK Naming(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                        UINT_PTR /*subclass*/, DWORD_PTR control) {
    // Only the low 32 bits are compared: OBJID_CLIENT is a negative number, and a 64-bit lParam
    // may carry it with or without its sign extended.
    if (message == WM_GETOBJECT && static_cast<DWORD>(lParam) == static_cast<DWORD>(OBJID_CLIENT)) {
        IAccessible* standard = nullptr;
        if (SUCCEEDED(::CreateStdAccessibleObject(window, OBJID_CLIENT, __uuidof(IAccessible),
                                                  reinterpret_cast<void**>(&standard))) &&
            standard != nullptr) {
            // The raw pointer leaves the unique_ptr at once, because from here on the reference
            // count alone owns the object.
            auto* named = std::make_unique<NamedAccessible>(standard, window, control).release();
            const LRESULT result = ::LresultFromObject(__uuidof(IAccessible), wParam, named);
            named->Release();  // LresultFromObject holds what it hands on
            if (result > 0) {
                return result;
            }
        }
    }
    // The last message a window gets: the subclass goes now, and the message still travels on to
    // the handlers below it.
    if (message == WM_NCDESTROY) {
        ::RemoveWindowSubclass(window, &Naming, kNamingSubclass);
    }
    return ::DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace

void NameForScreenReaders(HWND control, int id, ControlKind kind) {
    if (control == nullptr || panel_core::AccessibleNameOf(id) == nullptr) {
        return;
    }
    ::SetWindowSubclass(control, &Naming, kNamingSubclass, Pack(id, kind));
    if (kind != ControlKind::EditableDropDown) {
        return;
    }
    // The edit field takes the focus's keys and is spoken on its own: named with its list.
    COMBOBOXINFO parts{};
    parts.cbSize = sizeof parts;
    // The field shares the list's id, hence its name and description, but is packed as a
    // DropDownList, so its value is its own window text.
    if (::GetComboBoxInfo(control, &parts) != FALSE && parts.hwndItem != nullptr) {
        ::SetWindowSubclass(parts.hwndItem, &Naming, kNamingSubclass,
                            Pack(id, ControlKind::DropDownList));
    }
}

}  // namespace fancfg::win32_view
