/*
 * Builds a dialog from a table of controls, runs it in a message loop of its own and turns window
 * messages into calls of the class's handlers. The constructor indexes the table, Create has the
 * dialog manager make the window, and DialogProc binds window and object at WM_INITDIALOG, where
 * InitControls pairs each table row with its window. After that HandleMessage routes events, and
 * the control operations find their window by id through Impl. Layout is computed from the
 * template's pixel rectangles, the extra width and the scroll offset. DoModal pumps messages until
 * EndRun clears the running flag.
 */
#include "win32_view/dialog.h"

#include <commctrl.h>
#include <dbt.h>
#include <windowsx.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "win32/wide_text.h"
#include "win32_view/accessible_names.h"
#include "win32_view/dialog_template_builder.h"
#include "win32_view/gdi_handles.h"
#include "win32_view/resource_ids.h"
#include "win32_view/wait_look.h"

namespace fancfg::win32_view {
namespace {

using panel_core::ControlKind;

bool IsList(ControlKind kind) {
    return kind == ControlKind::EditableDropDown || kind == ControlKind::DropDownList;
}

bool IsBackground(ControlKind kind) {
    // Whatever is not in the control layer counts as background, where ShowBackgroundMenu opens
    // its menu.
    return LayerOf(kind) != Layer::Control;
}

// A page of the trackbar is a fifth of its range, and a tick marks each page.
int TrackbarPage(int low, int high) {
    // A range of 0 to 100 gives pages of 20. A range shorter than 5 would divide to 0, so the page
    // is at least 1.
    return std::max(1, (high - low) / 5);
}

std::wstring WindowText(HWND window) {
    const int length = ::GetWindowTextLengthW(window);
    // Room for the text and its terminating null; GetWindowTextW returns the count without the
    // null, and the resize below trims to it.
    std::wstring text(static_cast<std::size_t>(std::max(0, length)) + 1, L'\0');
    const int got = ::GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(std::max(0, got)));
    return text;
}

// The text of one item, or an empty text when the list answers CB_ERR, as it does for an index it
// does not have. The length is asked first because CB_GETLBTEXT takes no buffer size and writes
// the whole item with its null.
std::wstring ListItemText(HWND box, int index) {
    const auto length = ::SendMessageW(box, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == CB_ERR) {
        return {};
    }
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const auto got = ::SendMessageW(box, CB_GETLBTEXT, static_cast<WPARAM>(index),
                                    reinterpret_cast<LPARAM>(text.data()));
    text.resize(got == CB_ERR ? 0 : static_cast<std::size_t>(got));
    return text;
}

// The editable list's edit field, which has a tip of its own when the list is muted.
HWND EditOf(HWND box) {
    COMBOBOXINFO info{};
    // The size must be set before the call, which checks it.
    info.cbSize = sizeof info;
    return ::GetComboBoxInfo(box, &info) != FALSE ? info.hwndItem : nullptr;
}

// The colour of a tentative value: the system's link colour, which every theme (high contrast
// ones too) makes readable on its window and face colours.
COLORREF TentativeColour() {
    return ::GetSysColor(COLOR_HOTLIGHT);
}

constexpr int kWheelLines = 3;

// Posted by the first paint: the work waiting for it runs when the loop takes it.
constexpr UINT kAfterFirstPaintMessage = WM_APP + 2;

// How often a wait looks whether what it waits for has come: it may come on another thread
// without a message to this one (the worker's queue running empty), as the Qt view's wait polls.
constexpr std::chrono::milliseconds kWaitPoll{20};

// What the user does, which a wait that carries out everything else leaves in the queue.
constexpr UINT kNotInput = PM_QS_POSTMESSAGE | PM_QS_PAINT | PM_QS_SENDMESSAGE;
// The user's input waits in the queue, be it the keyboard's and mouse's own or posted: the
// messages outside their ranges are carried out.
constexpr std::array<std::pair<UINT, UINT>, 3> kOutsideInput{{
    {0, WM_KEYFIRST - 1},
    {WM_KEYLAST + 1, WM_MOUSEFIRST - 1},
    {WM_MOUSELAST + 1, 0xFFFFFFFFU},
}};

void SetTrackbarRangeOf(HWND trackbar, int low, int high) {
    // A high end below the low one is raised to it: 10 to 5 becomes 10 to 10, with a page of 1.
    // SetTrackbarPos relies on this, since std::clamp needs its limits in order.
    high = std::max(low, high);
    ::SendMessageW(trackbar, TBM_SETRANGEMIN, FALSE, low);
    ::SendMessageW(trackbar, TBM_SETRANGEMAX, TRUE, high);
    const int page = TrackbarPage(low, high);
    ::SendMessageW(trackbar, TBM_SETPAGESIZE, 0, page);
    ::SendMessageW(trackbar, TBM_SETTICFREQ, static_cast<WPARAM>(page), 0);
}

}  // namespace

// The window's state and the helpers that need it. Until WM_INITDIALOG has been handled the window
// handles are null, while entries and byId are complete from the constructor on.
struct Dialog::Impl {
    struct Entry {
        // Points into the specification's list of controls, which therefore must neither move nor
        // go while the dialog lives.
        const panel_core::ControlSpec* definition;
        HWND window = nullptr;
        RECT pixels{};  // where the template puts it, before any widening or scrolling
    };

    explicit Impl(const panel_core::DialogSpec& dialogTemplate) : spec(dialogTemplate) {}

    // Held by reference, not copied: the caller keeps the specification alive for as long as the
    // dialog.
    const panel_core::DialogSpec& spec;
    HWND window = nullptr;
    HWND tips = nullptr;
    AcceleratorTable accelerators;
    Font italic;
    Bitmap banner;
    // One entry per control, in the specification's order, so that an index here is also the row
    // there; byId holds such indexes.
    std::vector<Entry> entries;
    std::map<int, std::size_t> byId;
    // Each id in here is also in byId, because SetControlMuted checks that first; the lookups with
    // at() depend on it.
    std::set<int> muted;
    std::set<int> droppedLists;  // lists whose dropped-down part is open
    // The pixels of 4 horizontal and 8 vertical dialog units, the measure for every conversion
    // from the template.
    SIZE base{};
    SIZE templateClient{};
    // The outer size as the dialog manager made it. It stays zero until FitScreen measures it, and
    // WM_GETMINMAXINFO sets no limit before that.
    SIZE templateWindow{};
    // Set by FitScreen when the template does not fit the screen, and not cleared again.
    bool scrolls = false;
    POINT offset{};  // how far the page is scrolled
    int growth = 0;  // how much wider than the template the client area is
    // False until the first layout, which must run even though growth and offset already equal
    // their starting values.
    bool laidOut = false;
    bool running = false;
    int result = 0;
    bool painted = false;
    std::vector<std::function<void()>> afterFirstPaint;

    // The entry of an id the caller expects to exist. An unknown id stops a build with assertions;
    // without them it gives null, and the control operations then do nothing or return an empty
    // value.
    const Entry* Find(int id) const {
        const auto found = byId.find(id);
        assert(found != byId.end() && "no control with this id in the template");
        return found == byId.end() ? nullptr : &entries[found->second];
    }
    // The window of a control whose kind the caller has already compared. An unknown id and a kind
    // that does not fit both give null, the latter after an assertion, so that no message meant
    // for one kind of control reaches another.
    HWND Of(int id, bool kindFits) const {
        const Entry* entry = Find(id);
        if (entry == nullptr) {
            return nullptr;
        }
        assert(kindFits && "operation not supported by this kind of control");
        return kindFits ? entry->window : nullptr;
    }
    HWND List(int id) const {
        const Entry* entry = Find(id);
        return entry == nullptr ? nullptr : Of(id, IsList(entry->definition->kind));
    }
    HWND Trackbar(int id) const {
        const Entry* entry = Find(id);
        return entry == nullptr ? nullptr
                                : Of(id, entry->definition->kind == ControlKind::Trackbar);
    }
    HWND CheckBox(int id) const {
        const Entry* entry = Find(id);
        return entry == nullptr ? nullptr
                                : Of(id, entry->definition->kind == ControlKind::AutoCheckBox);
    }
    // Null for a window that is not itself in the template, such as the edit field inside an
    // editable list; IsMutedWindow looks at the parent for that reason.
    const Entry* ByWindow(HWND control) const {
        for (const Entry& entry : entries) {
            if (entry.window == control) {
                return &entry;
            }
        }
        return nullptr;
    }
    // The muted control a colour message is about: the control itself, or the list whose edit
    // field asks.
    bool IsMutedWindow(HWND control) const {
        for (const int id : muted) {
            const HWND mutedWindow = entries[byId.at(id)].window;
            if (mutedWindow == control ||
                (control != nullptr && ::GetParent(control) == mutedWindow)) {
                return true;
            }
        }
        return false;
    }

    // Where a control lies in the window's client area now.
    RECT PlaceOf(HWND control) const {
        // GetWindowRect gives screen coordinates. Mapping both corners as two points turns them
        // into client coordinates, the ones tool rectangles are given in.
        RECT rect{};
        ::GetWindowRect(control, &rect);
        ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }

    // The tips of disabled muted controls follow their controls when the layout changes.
    void MoveAreaTips() const {
        if (tips == nullptr) {
            return;
        }
        for (const int id : muted) {
            TOOLINFOW area{};
            area.cbSize = sizeof area;
            area.hwnd = window;
            // The tool is found again by window and control id, the same pair under which
            // SetControlMuted added it.
            area.uId = static_cast<UINT_PTR>(id);
            area.rect = PlaceOf(entries[byId.at(id)].window);
            ::SendMessageW(tips, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&area));
        }
    }

    // Makes the dropped-down part wide enough for its longest item. An empty list asks for the
    // margins alone, and the combo box does not let the dropped part get narrower than itself.
    void UpdateDroppedWidth(HWND box) const {
        const HDC dc = ::GetDC(box);
        // A fresh DC has the system's default font, so the box's own is selected for measuring;
        // the former one goes back before the DC is released.
        const HGDIOBJ before =
            ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(box, WM_GETFONT, 0, 0)));
        int widest = 0;
        const int count = static_cast<int>(::SendMessageW(box, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            const std::wstring text = ListItemText(box, i);
            SIZE size{};
            ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
            widest = std::max(widest, static_cast<int>(size.cx));
        }
        ::SelectObject(dc, before);
        ::ReleaseDC(box, dc);
        // The list's frame, the items' margins and room for a scroll bar.
        const int margins =
            2 * ::GetSystemMetrics(SM_CXEDGE) + ::GetSystemMetrics(SM_CXVSCROLL) + 8;
        ::SendMessageW(box, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(widest + margins), 0);
    }

    // Puts every control where the template, the widening rule and the scrolling say.
    void ApplyLayout() {
        RECT client{};
        ::GetClientRect(window, &client);
        // Extra width only: a template 600 pixels wide in a client area of 680 grows by 80, in one
        // of 500 by 0.
        const int newGrowth = std::max(0, static_cast<int>(client.right - templateClient.cx));
        // While the page scrolls this exit is not taken, because the scroll bars must follow the
        // client area and a new offset must be checked even when the growth is the same.
        if (laidOut && newGrowth == growth && !scrolls) {
            return;
        }
        if (scrolls) {
            // Must come before the comparison below, since it limits the offset to what can be
            // reached. A wheel turn at the end of the page is thereby cut back to the shown
            // offset, and nothing moves.
            UpdateScrollBars(client);
        }
        if (laidOut && newGrowth == growth && offset.x == shownOffset.x &&
            offset.y == shownOffset.y) {
            return;
        }
        growth = newGrowth;
        // Remembers what is about to be laid out, for the next call to compare with.
        shownOffset = offset;
        laidOut = true;
        // Collects the moves so that the controls change place together instead of one after the
        // other.
        HDWP moves = ::BeginDeferWindowPos(static_cast<int>(entries.size()));
        for (const Entry& entry : entries) {
            // Always starts from the template's rectangle, not from where the control is now, so
            // repeated layouts do not add up. A control at 300 that moves with the width, at a
            // growth of 80 and an offset of 40, lands at 300 - 40 + 80 = 340.
            int x = entry.pixels.left - offset.x;
            int width = entry.pixels.right - entry.pixels.left;
            switch (entry.definition->widening) {
                case panel_core::Widening::Moves:
                    x += growth;
                    break;
                case panel_core::Widening::Stretches:
                    width += growth;
                    break;
                case panel_core::Widening::Stays:
                    break;
            }
            const int y = entry.pixels.top - offset.y;
            const int height = entry.pixels.bottom - entry.pixels.top;
            if (moves != nullptr) {
                // The call may return another handle, or null on failure. After a null the
                // remaining controls are passed over, and there is nothing left to end.
                moves = ::DeferWindowPos(moves, entry.window, nullptr, x, y, width, height,
                                         SWP_NOZORDER | SWP_NOACTIVATE);
            }
        }
        if (moves != nullptr) {
            ::EndDeferWindowPos(moves);
        }
        // Only after the moves have been carried out, because the tips' rectangles are read from
        // the windows themselves.
        MoveAreaTips();
        ::InvalidateRect(window, nullptr, TRUE);
    }

    void UpdateScrollBars(const RECT& client) {
        const int pageWidth = client.right;
        const int pageHeight = client.bottom;
        // The furthest offset is what the page leaves over: a template of 600 in a page of 500
        // scrolls from 0 to 100. When the page is as large as the template or larger, the offset
        // returns to 0.
        offset.x = std::clamp(static_cast<int>(offset.x), 0,
                              std::max(0, static_cast<int>(templateClient.cx) - pageWidth));
        offset.y = std::clamp(static_cast<int>(offset.y), 0,
                              std::max(0, static_cast<int>(templateClient.cy) - pageHeight));
        // A scroll bar with a page stops at its maximum minus the page plus 1. With a range of 0
        // to 599 and a page of 500 that is 100, the same limit as the clamp above; hence the size
        // minus 1 here.
        SCROLLINFO across{sizeof(SCROLLINFO),
                          SIF_RANGE | SIF_PAGE | SIF_POS,
                          0,
                          templateClient.cx - 1,
                          static_cast<UINT>(std::max(0, pageWidth)),
                          static_cast<int>(offset.x),
                          0};
        SCROLLINFO down{sizeof(SCROLLINFO),
                        SIF_RANGE | SIF_PAGE | SIF_POS,
                        0,
                        templateClient.cy - 1,
                        static_cast<UINT>(std::max(0, pageHeight)),
                        static_cast<int>(offset.y),
                        0};
        ::SetScrollInfo(window, SB_HORZ, &across, TRUE);
        ::SetScrollInfo(window, SB_VERT, &down, TRUE);
    }

    // A scroll bar of the window itself moved by the user.
    void Scroll(int bar, int code) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        // Asks for everything, nTrackPos among it: the thumb's position there has 32 bits, while
        // the message itself carries only 16.
        info.fMask = SIF_ALL;
        ::GetScrollInfo(window, bar, &info);
        // One line is 8 dialog units down or 4 across, about a character of the dialog's font.
        const int line = bar == SB_VERT ? base.cy : base.cx;
        int position = info.nPos;
        switch (code) {
            case SB_LINEUP:
                position -= line;
                break;
            case SB_LINEDOWN:
                position += line;
                break;
            case SB_PAGEUP:
                position -= static_cast<int>(info.nPage);
                break;
            case SB_PAGEDOWN:
                position += static_cast<int>(info.nPage);
                break;
            case SB_THUMBTRACK:
            case SB_THUMBPOSITION:
                position = info.nTrackPos;
                break;
            case SB_TOP:
                position = info.nMin;
                break;
            case SB_BOTTOM:
                // This may lie beyond the last reachable position, as may the steps above; the
                // position is stored as it is, and ApplyLayout has UpdateScrollBars limit it.
                position = info.nMax;
                break;
            default:
                // Other codes, such as the end of scrolling, change no position.
                return;
        }
        (bar == SB_VERT ? offset.y : offset.x) = position;
        ApplyLayout();
    }

    // Only while the screen has less room than the template: the window takes what the screen's
    // work area has, and the controls scroll in it.
    void FitScreen() {
        RECT frame{};
        ::GetWindowRect(window, &frame);
        // Taken before any shrinking and also when the dialog fits, because it later serves as the
        // smallest size the user may drag the window to.
        templateWindow = {frame.right - frame.left, frame.bottom - frame.top};
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        if (::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor) ==
            FALSE) {
            return;
        }
        const RECT& work = monitor.rcWork;
        const int roomWidth = work.right - work.left;
        const int roomHeight = work.bottom - work.top;
        if (templateWindow.cx <= roomWidth && templateWindow.cy <= roomHeight) {
            return;
        }
        // Set before the window is resized: the resize sends WM_SIZE, whose layout must already
        // scroll, and WM_GETMINMAXINFO must no longer insist on the template's size.
        scrolls = true;
        ::SetWindowPos(window, nullptr, work.left, work.top,
                       std::min(static_cast<int>(templateWindow.cx), roomWidth),
                       std::min(static_cast<int>(templateWindow.cy), roomHeight),
                       SWP_NOZORDER | SWP_NOACTIVATE);
        // Sets the scroll bars and places the controls whether or not the resize brought a
        // WM_SIZE.
        ApplyLayout();
    }

    // The offset of the last layout; ApplyLayout compares it with offset to see whether the page
    // has to move.
    POINT shownOffset{};
};

Dialog::Dialog(const panel_core::DialogSpec& dialogTemplate)
    : impl_(std::make_unique<Impl>(dialogTemplate)) {
    impl_->entries.reserve(dialogTemplate.controls.size());
    for (const panel_core::ControlSpec& control : dialogTemplate.controls) {
        // A control without an id still gets an entry, so it is created, laid out and painted, but
        // no operation can address it.
        if (control.id != panel_core::kNoId) {
            // For an id used twice the first control keeps it, as emplace does not replace.
            const bool fresh = impl_->byId.emplace(control.id, impl_->entries.size()).second;
            assert(fresh && "control id used twice in the template");
            (void)fresh;
        }
        impl_->entries.push_back({&control});
    }
}

Dialog::~Dialog() {
    // Clearing DWLP_USER makes DialogProc answer FALSE to whatever DestroyWindow still sends,
    // instead of calling handlers of an object half destroyed.
    if (impl_->window != nullptr) {
        // Nothing the window does while it goes may reach a class that is gone.
        ::SetWindowLongPtrW(impl_->window, DWLP_USER, 0);
        ::DestroyWindow(impl_->window);
    }
    if (impl_->tips != nullptr) {
        ::DestroyWindow(impl_->tips);
    }
}

void Dialog::Create() {
    // A second call changes nothing, so a caller may create the window early, set its controls and
    // then call DoModal, which calls this again.
    if (impl_->window != nullptr) {
        return;
    }
    // The common control classes must be registered before the dialog manager meets them in the
    // template; a class it does not know makes the creation fail.
    const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX),
                                       ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_TAB_CLASSES};
    ::InitCommonControlsEx(&classes);
    // The vector must outlive the creation call below, and its unsigned long elements give the
    // template the DWORD alignment it needs.
    const std::vector<unsigned long> dialogTemplate = BuildDialogTemplate(impl_->spec);
    // The window handle reaches impl_ from within this call, when DialogProc gets WM_INITDIALOG
    // with this object as its parameter.
    const HWND window = ::CreateDialogIndirectParamW(
        ::GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(dialogTemplate.data()),
        nullptr, &Dialog::DialogProc, reinterpret_cast<LPARAM>(this));
    if (window == nullptr) {
        throw std::runtime_error("the dialog manager refused the panel's template (error " +
                                 std::to_string(::GetLastError()) + ")");
    }
}

INT_PTR CALLBACK Dialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<Dialog*>(lParam);
        ::SetWindowLongPtrW(window, DWLP_USER, lParam);
        // Stored first, because InitControls and OnInitDialog both work through it; OnInitDialog
        // then finds every control paired, filled and laid out.
        self->impl_->window = window;
        self->InitControls();
        self->OnInitDialog();
        return TRUE;  // the focus to the first tab stop
    }
    // Messages that come before WM_INITDIALOG, or after the destructor has cleared the pointer,
    // find null here and are left to the dialog manager.
    auto* self = reinterpret_cast<Dialog*>(::GetWindowLongPtrW(window, DWLP_USER));
    return self != nullptr ? self->HandleMessage(message, wParam, lParam) : FALSE;
}

void Dialog::InitControls() {
    Impl& impl = *impl_;
    // Mapping 4 by 8 dialog units yields the base units themselves, for the font this dialog
    // really has.
    RECT units{0, 0, 4, 8};
    ::MapDialogRect(impl.window, &units);
    impl.base = {units.right, units.bottom};
    // MulDiv rounds to the nearest pixel: with a base width of 7, 200 units become 350 pixels and
    // 10 units become 18 (from 17.5).
    impl.templateClient = {::MulDiv(impl.spec.cx, impl.base.cx, 4),
                           ::MulDiv(impl.spec.cy, impl.base.cy, 8)};

    // The dialog manager made the controls in creation order, each beneath the one before.
    HWND child = ::GetWindow(impl.window, GW_CHILD);
    // The walk down the z-order meets the windows in creation order, while entries keep the
    // specification's; each row number from CreationOrder tells which entry the next window
    // belongs to. The template must have been built in that same order, or ids would be tied to
    // the wrong windows.
    for (const std::size_t row : CreationOrder(impl.spec)) {
        assert(child != nullptr && "the dialog has fewer controls than its template");
        impl.entries[row].window = child;
        child = child != nullptr ? ::GetWindow(child, GW_HWNDNEXT) : nullptr;
    }
    const auto font = reinterpret_cast<HFONT>(::SendMessageW(impl.window, WM_GETFONT, 0, 0));
    LOGFONTW italic{};
    // The italic is the dialog's own font with one attribute changed, so a muted control keeps its
    // size and face. Without it SetControlMuted stays with the upright font.
    if (font != nullptr && ::GetObjectW(font, sizeof italic, &italic) != 0) {
        italic.lfItalic = TRUE;
        impl.italic = Font(::CreateFontIndirectW(&italic));
    }
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    impl.banner = Bitmap(static_cast<HBITMAP>(::LoadImageW(
        instance, MAKEINTRESOURCEW(kBannerResource), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));

    for (Impl::Entry& entry : impl.entries) {
        const panel_core::ControlSpec& control = *entry.definition;
        entry.pixels = {::MulDiv(control.x, impl.base.cx, 4), ::MulDiv(control.y, impl.base.cy, 8),
                        0, 0};
        // The width is converted on its own and added to the left edge, so controls of equal width
        // in the template are equally wide in pixels wherever they stand.
        entry.pixels.right = entry.pixels.left + ::MulDiv(control.cx, impl.base.cx, 4);
        entry.pixels.bottom = entry.pixels.top + ::MulDiv(control.cy, impl.base.cy, 8);
        if (IsList(control.kind)) {
            for (const std::string_view item : control.items) {
                ::SendMessageW(entry.window, CB_ADDSTRING, 0,
                               reinterpret_cast<LPARAM>(win32::Widen(item).c_str()));
            }
            // A template's items are offered, not chosen.
            ::SendMessageW(entry.window, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
            impl.UpdateDroppedWidth(entry.window);
        } else if (control.kind == ControlKind::Trackbar) {
            // A starting range, in force until SetTrackbarRange gives another.
            SetTrackbarRangeOf(entry.window, 0, 100);
            ::SendMessageW(entry.window, TBM_SETLINESIZE, 0, 1);
        }
        NameForScreenReaders(entry.window, control.id, control.kind);
    }

    // The tip window is owned by the dialog. It shows tips while the dialog is inactive too, and
    // takes an ampersand in a reason literally instead of as a prefix.
    impl.tips =
        ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                          WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, impl.window, nullptr, instance, nullptr);
    if (impl.tips != nullptr) {
        // Long reasons wrap instead of running across the screen.
        ::SendMessageW(impl.tips, TTM_SETMAXTIPWIDTH, 0, 60 * impl.base.cx);
    }

    // LR_SHARED leaves the icons to the system, which is why their handles are kept nowhere and
    // not destroyed.
    const auto big = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(kIconResource),
                                                     IMAGE_ICON, ::GetSystemMetrics(SM_CXICON),
                                                     ::GetSystemMetrics(SM_CYICON), LR_SHARED));
    const auto small = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(kIconResource),
                                                       IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                                                       ::GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    if (big != nullptr) {
        ::SendMessageW(impl.window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    }
    if (small != nullptr) {
        ::SendMessageW(impl.window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    }

    std::vector<ACCEL> keys;
    for (const Shortcut& shortcut : PanelShortcuts()) {
        // The command number comes back as the id in WM_COMMAND with a code of 1, where
        // HandleCommand reads it either as a window command or as a button's id.
        keys.push_back({static_cast<BYTE>(FVIRTKEY | (shortcut.control ? FCONTROL : 0)),
                        shortcut.virtualKey, static_cast<WORD>(shortcut.command)});
    }
    impl.accelerators =
        AcceleratorTable(::CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size())));

    // Last, as it may lay out the controls and needs their windows, their pixel rectangles and the
    // base units.
    impl.FitScreen();
}

// TRUE means that the message has been dealt with, and FALSE leaves it to the dialog manager. The
// colour messages are the exception: their result is the brush itself.
INT_PTR Dialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    Impl& impl = *impl_;
    switch (message) {
        case WM_COMMAND:
            HandleCommand(wParam, lParam);
            return TRUE;
        case WM_HSCROLL:
        case WM_VSCROLL:
            // No control handle means the window's own scroll bar; otherwise a trackbar has sent
            // the message.
            if (lParam == 0) {
                impl.Scroll(message == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(wParam));
                return TRUE;
            }
            if (const auto* entry = impl.ByWindow(reinterpret_cast<HWND>(lParam));
                entry != nullptr && entry->definition->kind == ControlKind::Trackbar &&
                entry->definition->id != panel_core::kNoId && LOWORD(wParam) != TB_ENDTRACK) {
                // Every user action, and the end of a drag once more (TB_THUMBPOSITION); the
                // end of each action (TB_ENDTRACK) is no action of its own.
                OnControlEvent(entry->definition->id, panel_core::ControlEvent::Scroll);
            }
            return TRUE;
        case WM_MOUSEWHEEL:
            if (impl.scrolls) {
                // Turning towards the user gives a negative delta and moves the page down: -240 is
                // -2 notches, and at a base height of 16 the offset rises by 2 * 3 * 16 = 96
                // pixels. ApplyLayout cuts it to the range.
                const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
                impl.offset.y -= notches * kWheelLines * impl.base.cy;
                impl.ApplyLayout();
                return TRUE;
            }
            return FALSE;
        case WM_CLOSE:
            OnCancel();
            return TRUE;
        case WM_DEVICECHANGE:
            // The header behind lParam is read only for arrival and removal, the events tested
            // first, and only when there is one; of the devices, ports alone are reported.
            if ((wParam == DBT_DEVICEARRIVAL || wParam == DBT_DEVICEREMOVECOMPLETE) &&
                lParam != 0 &&
                reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam)->dbch_devicetype ==
                    DBT_DEVTYP_PORT) {
                OnPortsChanged();
            }
            return TRUE;
        case WM_CONTEXTMENU:
            ShowBackgroundMenu(reinterpret_cast<HWND>(wParam), lParam);
            return TRUE;
        case WM_SIZE:
            impl.ApplyLayout();
            // FALSE although the layout is done, so the dialog manager still handles the new size
            // itself.
            return FALSE;
        case WM_PAINT:
            if (!impl.painted) {
                // Only the first paint posts this. The waiting work runs from the message and not
                // from here, where the window is still to be painted.
                impl.painted = true;
                ::PostMessageW(impl.window, kAfterFirstPaintMessage, 0, 0);
            }
            return FALSE;  // the dialog's own painting
        case kAfterFirstPaintMessage: {
            std::vector<std::function<void()>> waiting;
            // The list is emptied before the work runs. A piece of work may call AfterFirstPaint,
            // which would otherwise grow the vector being walked; what it adds waits for the
            // message it posts.
            std::swap(waiting, impl.afterFirstPaint);
            for (const auto& work : waiting) {
                work();
            }
            return TRUE;
        }
        case WM_GETMINMAXINFO:
            if (!impl.scrolls && impl.templateWindow.cx > 0) {
                // Never narrower than the template where the screen has room for it.
                auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
                limits->ptMinTrackSize = {impl.templateWindow.cx, impl.templateWindow.cy};
                return TRUE;
            }
            return FALSE;
        case WM_SETCURSOR:
            // A control passes WM_SETCURSOR to its parent first, so this answer holds over the
            // controls too. The result set below tells them to leave the cursor alone.
            if (IsWaitLookOn(impl.window)) {
                ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
                ::SetWindowLongPtrW(impl.window, DWLP_MSGRESULT, TRUE);
                return TRUE;
            }
            return FALSE;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORBTN: {
            const auto* entry = impl.ByWindow(reinterpret_cast<HWND>(lParam));
            const bool plain = entry != nullptr && IsPlainText(entry->definition->kind);
            const bool muted = impl.IsMutedWindow(reinterpret_cast<HWND>(lParam));
            // Controls neither plain nor muted keep the system's colours.
            if (!plain && !muted) {
                return FALSE;
            }
            const auto dc = reinterpret_cast<HDC>(wParam);
            if (plain) {
                // Only the letters: what lies beneath shows through.
                ::SetBkMode(dc, TRANSPARENT);
                ::SetTextColor(dc, muted ? TentativeColour() : ::GetSysColor(COLOR_WINDOWTEXT));
                // An empty brush leaves the background unpainted, which is why SetText has to
                // redraw what lies beneath a changed text. It is a stock object, and nobody
                // deletes it.
                return reinterpret_cast<INT_PTR>(::GetStockObject(NULL_BRUSH));
            }
            // An edit field that is disabled asks with WM_CTLCOLORSTATIC instead, and so gets the
            // face colour of the dialog.
            const int background = message == WM_CTLCOLOREDIT ? COLOR_WINDOW : COLOR_BTNFACE;
            if (::IsWindowEnabled(reinterpret_cast<HWND>(lParam)) != FALSE) {
                ::SetTextColor(dc, TentativeColour());
            } else {
                ::SetTextColor(dc, ::GetSysColor(COLOR_GRAYTEXT));  // still looks disabled
            }
            ::SetBkColor(dc, ::GetSysColor(background));
            return reinterpret_cast<INT_PTR>(::GetSysColorBrush(background));
        }
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item->CtlType != ODT_STATIC) {
                return FALSE;
            }
            ::FillRect(item->hDC, &item->rcItem, ::GetSysColorBrush(COLOR_BTNFACE));
            BITMAP picture{};
            // Without a usable picture the rectangle just filled is all there is to see. The size
            // is checked before the scaling, which divides by it.
            if (impl.banner.Get() == nullptr ||
                ::GetObjectW(impl.banner.Get(), sizeof picture, &picture) == 0 ||
                picture.bmWidth <= 0 || picture.bmHeight <= 0) {
                return TRUE;
            }
            // Scaled into the rectangle with its proportions kept, flush left with the frames
            // below it, in the middle of its height.
            const int boxWidth = item->rcItem.right - item->rcItem.left;
            const int boxHeight = item->rcItem.bottom - item->rcItem.top;
            int width = boxWidth;
            // Fits the width first and falls back to the height. A picture of 400 by 100 in a box
            // of 300 by 50 would be 75 high, so it becomes 200 by 50; in a box of 300 by 90 it is
            // drawn 300 by 75, 7 pixels from the top.
            int height = ::MulDiv(picture.bmHeight, boxWidth, picture.bmWidth);
            if (height > boxHeight) {
                height = boxHeight;
                width = ::MulDiv(picture.bmWidth, boxHeight, picture.bmHeight);
            }
            const HDC source = ::CreateCompatibleDC(item->hDC);
            // The former bitmap is remembered and selected again before the DC is deleted, so that
            // the banner is free for the next drawing.
            const HGDIOBJ before = ::SelectObject(source, impl.banner.Get());
            ::SetStretchBltMode(item->hDC, HALFTONE);
            ::SetBrushOrgEx(item->hDC, 0, 0, nullptr);
            ::StretchBlt(item->hDC, item->rcItem.left, item->rcItem.top + (boxHeight - height) / 2,
                         width, height, source, 0, 0, picture.bmWidth, picture.bmHeight, SRCCOPY);
            ::SelectObject(source, before);
            ::DeleteDC(source);
            return TRUE;
        }
        default:
            return FALSE;
    }
}

void Dialog::HandleCommand(WPARAM wParam, LPARAM lParam) {
    Impl& impl = *impl_;
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // Tested before the source of the command, as these two ids mean the same from a button, a key
    // or the dialog manager.
    if (id == IDOK) {
        OnOK();
        return;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return;
    }
    if (lParam == 0) {  // a shortcut (code 1) or a menu entry (code 0)
        // Window commands go first; only an id that is none of them is looked up among the
        // controls.
        if (const auto command = WindowCommandOf(id)) {
            OnWindowCommand(*command);
            return;
        }
        const auto found = impl.byId.find(id);
        if (code == 1 && found != impl.byId.end()) {
            // A button's key does what a click does, only while the button can be clicked.
            const Impl::Entry& entry = impl.entries[found->second];
            // An accelerator arrives whatever the state of the button, so that state has to be
            // asked for here.
            if (entry.definition->kind == ControlKind::PushButton &&
                ::IsWindowEnabled(entry.window) != FALSE &&
                ::IsWindowVisible(entry.window) != FALSE) {
                OnControlEvent(id, panel_core::ControlEvent::Clicked);
            }
        }
        return;
    }
    const Impl::Entry* entry = impl.ByWindow(reinterpret_cast<HWND>(lParam));
    if (entry == nullptr || entry->definition->id == panel_core::kNoId) {
        return;  // nobody can route what nobody can address
    }
    const int controlId = entry->definition->id;
    switch (entry->definition->kind) {
        case ControlKind::PushButton:
        case ControlKind::AutoCheckBox:
            // An automatic check box has already changed its mark when this arrives, so a handler
            // reads the new state with IsChecked.
            if (code == BN_CLICKED) {
                OnControlEvent(controlId, panel_core::ControlEvent::Clicked);
            }
            break;
        case ControlKind::EditableDropDown:
        case ControlKind::DropDownList:
            // A pick from the dropped-down part counts once, when it is taken; the keys on a
            // closed list pick at once.
            switch (code) {
                case CBN_DROPDOWN:
                    // DoModal reads this set too: while a list is open, Enter goes to the list and
                    // not to OnOK.
                    impl.droppedLists.insert(controlId);
                    break;
                case CBN_CLOSEUP:
                    impl.droppedLists.erase(controlId);
                    break;
                case CBN_SELCHANGE:
                    // With the list open, moving through its items only changes the highlight and
                    // is not reported; CBN_SELENDOK below reports the choice instead.
                    if (!impl.droppedLists.contains(controlId)) {
                        OnControlEvent(controlId, panel_core::ControlEvent::SelChange);
                    }
                    break;
                case CBN_SELENDOK:
                    if (impl.droppedLists.contains(controlId)) {
                        OnControlEvent(controlId, panel_core::ControlEvent::SelChange);
                    }
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

// The caller owns the returned menu and must destroy it. Commands not available now are shown
// greyed, not left out.
HMENU Dialog::MakeBackgroundMenu() const {
    const HMENU menu = ::CreatePopupMenu();
    for (const MenuEntry& entry : BackgroundMenuEntries()) {
        const UINT state = IsWindowCommandAvailable(entry.command) ? MF_ENABLED : MF_GRAYED;
        ::AppendMenuW(menu, MF_STRING | state,
                      static_cast<UINT_PTR>(WindowCommandId(entry.command)),
                      win32::Widen(entry.text).c_str());
    }
    return menu;
}

void Dialog::ShowBackgroundMenu(HWND clicked, LPARAM screenPoint) {
    Impl& impl = *impl_;
    // Controls keep their own context behaviour; the menu belongs to the background (the
    // dialog, its texts, its frames and the banner).
    if (clicked != impl.window) {
        const Impl::Entry* entry = impl.ByWindow(clicked);
        if (entry == nullptr || !IsBackground(entry->definition->kind)) {
            return;
        }
    }
    // The signed macros matter: on a monitor left of or above the main one, coordinates are
    // negative.
    POINT at{GET_X_LPARAM(screenPoint), GET_Y_LPARAM(screenPoint)};
    if (at.x == -1 && at.y == -1) {  // from the keyboard: at the window's corner
        at = {0, 0};
        ::ClientToScreen(impl.window, &at);
    }
    const HMENU menu = MakeBackgroundMenu();
    // TPM_RETURNCMD returns the chosen id, or 0 when the menu is dismissed, and TPM_NONOTIFY keeps
    // the window from being told as well, so a choice is carried out once, below.
    const auto chosen = static_cast<int>(::TrackPopupMenu(
        menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, impl.window, nullptr));
    ::DestroyMenu(menu);
    if (const auto command = WindowCommandOf(chosen)) {
        OnWindowCommand(*command);
    }
}

// Shows the window and pumps the thread's messages until EndRun is called or the program quits,
// then hides the window. Each message passes the filters in a fixed order: Enter, repeated
// shortcut keys, other windows' messages, accelerators, dialog navigation and at last plain
// dispatch.
int Dialog::DoModal() {
    Create();
    Impl& impl = *impl_;
    impl.running = true;
    ::ShowWindow(impl.window, SW_SHOW);
    MSG message{};
    while (impl.running) {
        const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
        // Zero is WM_QUIT, with the exit code in wParam, and a negative value is an error; both
        // end the loop.
        if (got <= 0) {
            // Whoever asked the program to quit asks the loop outside this one too.
            ::PostQuitMessage(static_cast<int>(message.wParam));
            impl.running = false;
            break;
        }
        // IsChild also finds windows further down, such as the edit field inside a list.
        const bool ours =
            message.hwnd == impl.window || ::IsChild(impl.window, message.hwnd) != FALSE;
        if (ours && message.message == WM_KEYDOWN && message.wParam == VK_RETURN &&
            impl.droppedLists.empty()) {
            // Enter belongs to the dialog, never to the focused button (the dialog manager would
            // click it); a dropped-down list still takes it for its choice.
            OnOK();
            continue;
        }
        // Bit 30 of lParam says that the key was already down before this message, which marks a
        // repeat.
        if (ours && message.message == WM_KEYDOWN && (message.lParam & (1L << 30)) != 0) {
            // A held key would click once per repeat, each a request to the controller.
            const bool control = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
            const auto shortcuts = PanelShortcuts();
            if (std::any_of(shortcuts.begin(), shortcuts.end(), [&](const Shortcut& shortcut) {
                    // Control must match exactly: a held key without Control is not stopped by a
                    // shortcut that needs it, and still repeats in an edit field.
                    return shortcut.virtualKey == message.wParam && shortcut.control == control;
                })) {
                continue;
            }
        }
        // The panel's shortcuts are the panel's: another window's keys stay its own.
        if (!ours && TakeOtherWindowsMessage(message)) {
            continue;
        }
        // Before IsDialogMessageW, which handles and dispatches the dialog's messages itself and
        // would leave no key for the accelerators.
        if (impl.accelerators.Get() != nullptr &&
            ::TranslateAcceleratorW(impl.window, impl.accelerators.Get(), &message) != 0) {
            continue;
        }
        if (::IsDialogMessageW(impl.window, &message) != FALSE) {
            continue;
        }
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    ::ShowWindow(impl.window, SW_HIDE);
    // The window still exists, only hidden, so the controls can be read after the return.
    return impl.result;
}

void Dialog::AfterFirstPaint(std::function<void()> work) {
    impl_->afterFirstPaint.push_back(std::move(work));
    // Work added before the first paint waits for the message that paint posts; afterwards no
    // paint will post it again, so it is posted here.
    if (impl_->painted && impl_->window != nullptr) {
        ::PostMessageW(impl_->window, kAfterFirstPaintMessage, 0, 0);
    }
}

// Waits until done() holds or the deadline has passed, carrying out posted, sent and paint
// messages meanwhile but leaving the user's input queued. It returns nothing, so a caller who must
// know which of the two ended it asks done() again.
void Dialog::WaitProcessingEvents(const std::function<bool()>& done,
                                  std::chrono::steady_clock::time_point deadline) {
    const auto takeOne = [](MSG& message) {
        // One message is taken from the first range that has one; the gaps between the ranges are
        // the keyboard and mouse messages.
        for (const auto& [first, last] : kOutsideInput) {
            if (::PeekMessageW(&message, nullptr, first, last, PM_REMOVE | kNotInput) != FALSE) {
                return true;
            }
        }
        return false;
    };
    for (;;) {
        MSG message{};
        // Both conditions are asked again before each message, so nothing more is taken once the
        // wait is over, and a steady stream of messages cannot carry it past the deadline.
        while (!done() && std::chrono::steady_clock::now() < deadline && takeOne(message)) {
            if (message.message == WM_QUIT) {
                ::PostQuitMessage(static_cast<int>(message.wParam));  // for the loop outside
                return;
            }
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        if (done()) {
            return;
        }
        // Rounded up: with 0.4 ms left the wait lasts 1 ms instead of 0, and does not end before
        // the deadline.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return;
        }
        // Woken by what it carries out; the user's input does not wake it.
        ::MsgWaitForMultipleObjectsEx(0, nullptr,
                                      static_cast<DWORD>(std::min(left, kWaitPoll).count()),
                                      QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_SENDMESSAGE, 0);
    }
}

void Dialog::EndRun(int result) {
    impl_->result = result;
    // Clearing the flag alone would not end DoModal, which may be asleep in GetMessageW; the empty
    // message below wakes it to test the flag.
    impl_->running = false;
    if (impl_->window != nullptr) {
        ::PostMessageW(impl_->window, WM_NULL, 0, 0);  // the loop looks again
    }
}

bool Dialog::Running() const {
    return impl_->running;
}

void Dialog::OnCancel() {
    EndRun(IDCANCEL);
}

// --- control operations ---

void Dialog::EnableControl(int id, bool enable) {
    if (const auto* entry = impl_->Find(id)) {
        ::EnableWindow(entry->window, enable ? TRUE : FALSE);
    }
}

bool Dialog::IsControlEnabled(int id) const {
    const auto* entry = impl_->Find(id);
    return entry != nullptr && ::IsWindowEnabled(entry->window) != FALSE;
}

void Dialog::SetText(int id, std::string_view text) {
    const auto* entry = impl_->Find(id);
    if (entry == nullptr) {
        return;
    }
    assert(entry->definition->kind != ControlKind::DropDownList &&
           entry->definition->kind != ControlKind::Trackbar && "this control has no text to set");
    ::SetWindowTextW(entry->window, win32::Widen(text).c_str());
    if (IsPlainText(entry->definition->kind)) {
        // A text that draws only its letters leaves the old ones behind unless what lies
        // beneath it is drawn again first.
        const RECT rect = impl_->PlaceOf(entry->window);
        ::RedrawWindow(impl_->window, &rect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
}

std::string Dialog::GetText(int id) const {
    const auto* entry = impl_->Find(id);
    // A trackbar has a position and no text, so its answer is empty.
    if (entry == nullptr || entry->definition->kind == ControlKind::Trackbar) {
        return {};
    }
    // A list's is its edit text, or its selected item's.
    return win32::Narrow(WindowText(entry->window));
}

void Dialog::SelectIndex(int id, int index) {
    if (const HWND box = impl_->List(id)) {
        // An index outside the list becomes -1, which clears the selection. Setting it from here
        // sends no CBN_SELCHANGE, so OnControlEvent is not called for it.
        const int count = static_cast<int>(::SendMessageW(box, CB_GETCOUNT, 0, 0));
        ::SendMessageW(box, CB_SETCURSEL,
                       static_cast<WPARAM>(index >= 0 && index < count ? index : -1), 0);
    }
}

int Dialog::SelectedIndex(int id) const {
    const HWND box = impl_->List(id);
    if (box == nullptr) {
        return -1;
    }
    const auto selected = ::SendMessageW(box, CB_GETCURSEL, 0, 0);
    return selected == CB_ERR ? -1 : static_cast<int>(selected);
}

int Dialog::ItemCount(int id) const {
    const HWND box = impl_->List(id);
    return box != nullptr ? static_cast<int>(::SendMessageW(box, CB_GETCOUNT, 0, 0)) : 0;
}

std::string Dialog::ItemText(int id, int index) const {
    const HWND box = impl_->List(id);
    if (box == nullptr || index < 0 || index >= ItemCount(id)) {
        return {};
    }
    return win32::Narrow(ListItemText(box, index));
}

void Dialog::ResetList(int id) {
    if (const HWND box = impl_->List(id)) {
        ::SendMessageW(box, CB_RESETCONTENT, 0, 0);
        if (impl_->Find(id)->definition->kind == ControlKind::EditableDropDown) {
            ::SetWindowTextW(box, L"");
        }
        // The old items no longer count, so the dropped part goes back to its least width.
        impl_->UpdateDroppedWidth(box);
    }
}

void Dialog::AddItem(int id, std::string_view text) {
    // Adding an item never selects anything, nor does it touch what the edit field holds.
    if (const HWND box = impl_->List(id)) {
        ::SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(win32::Widen(text).c_str()));
        // Measures the whole list anew, since the new item may be the longest.
        impl_->UpdateDroppedWidth(box);
    }
}

void Dialog::SetChecked(int id, bool checked) {
    if (const HWND box = impl_->CheckBox(id)) {
        ::SendMessageW(box, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    }
}

bool Dialog::IsChecked(int id) const {
    const HWND box = impl_->CheckBox(id);
    return box != nullptr && ::SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Dialog::SetTrackbarRange(int id, int low, int high) {
    if (const HWND trackbar = impl_->Trackbar(id)) {
        SetTrackbarRangeOf(trackbar, low, high);
    }
}

void Dialog::SetTrackbarPos(int id, int pos) {
    if (const HWND trackbar = impl_->Trackbar(id)) {
        // With a range of 0 to 100, a position of 130 becomes 100 and one of -5 becomes 0.
        const int low = TrackbarMin(id);
        const int high = TrackbarMax(id);
        ::SendMessageW(trackbar, TBM_SETPOS, TRUE, std::clamp(pos, low, high));
    }
}

int Dialog::TrackbarPos(int id) const {
    const HWND trackbar = impl_->Trackbar(id);
    return trackbar != nullptr ? static_cast<int>(::SendMessageW(trackbar, TBM_GETPOS, 0, 0)) : 0;
}

int Dialog::TrackbarMin(int id) const {
    const HWND trackbar = impl_->Trackbar(id);
    return trackbar != nullptr ? static_cast<int>(::SendMessageW(trackbar, TBM_GETRANGEMIN, 0, 0))
                               : 0;
}

int Dialog::TrackbarMax(int id) const {
    const HWND trackbar = impl_->Trackbar(id);
    return trackbar != nullptr ? static_cast<int>(::SendMessageW(trackbar, TBM_GETRANGEMAX, 0, 0))
                               : 0;
}

void Dialog::SetControlMuted(int id, bool muted, std::string_view toolTip) {
    Impl& impl = *impl_;
    const auto found = impl.byId.find(id);
    // Nothing happens when the state is already the wanted one, so no tip is added twice; a
    // different text for a control already muted is not taken over.
    if (found == impl.byId.end() || muted == impl.muted.contains(id)) {
        return;
    }
    const HWND control = impl.entries[found->second].window;
    std::vector<HWND> tipped{control};
    // The edit field covers part of the list and gets the mouse there, so it needs the tip as
    // well.
    if (impl.entries[found->second].definition->kind == ControlKind::EditableDropDown) {
        if (const HWND edit = EditOf(control)) {
            tipped.push_back(edit);
        }
    }
    const auto font = reinterpret_cast<WPARAM>(
        muted && impl.italic.Get() != nullptr
            ? impl.italic.Get()
            : reinterpret_cast<HFONT>(::SendMessageW(impl.window, WM_GETFONT, 0, 0)));
    if (muted) {
        // The set changes before the font does, because WM_SETFONT redraws the control and the
        // colour messages look it up here.
        impl.muted.insert(id);
    } else {
        impl.muted.erase(id);
    }
    ::SendMessageW(control, WM_SETFONT, font, TRUE);
    if (impl.tips != nullptr) {
        std::wstring text = win32::Widen(toolTip);
        for (const HWND window : tipped) {
            TOOLINFOW tool{};
            tool.cbSize = sizeof tool;
            // The id of this tool is a window handle, and the tip window watches that window's
            // mouse messages by itself.
            tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
            tool.hwnd = impl.window;
            tool.uId = reinterpret_cast<UINT_PTR>(window);
            tool.lpszText = text.data();
            ::SendMessageW(impl.tips, muted ? TTM_ADDTOOLW : TTM_DELTOOLW, 0,
                           reinterpret_cast<LPARAM>(&tool));
        }
        // A disabled control gets no mouse messages (its window does, over it): the same tip on
        // its rectangle of the window.
        TOOLINFOW area{};
        area.cbSize = sizeof area;
        area.uFlags = TTF_SUBCLASS;
        area.hwnd = impl.window;
        // This tool goes by the control's id and a rectangle, without TTF_IDISHWND; MoveAreaTips
        // keeps the rectangle in place.
        area.uId = static_cast<UINT_PTR>(id);
        area.lpszText = text.data();
        area.rect = impl.PlaceOf(control);
        ::SendMessageW(impl.tips, muted ? TTM_ADDTOOLW : TTM_DELTOOLW, 0,
                       reinterpret_cast<LPARAM>(&area));
    }
    ::InvalidateRect(control, nullptr, TRUE);
}

bool Dialog::IsControlMuted(int id) const {
    return impl_->muted.contains(id);
}

HWND Dialog::Window() const {
    return impl_->window;
}

HWND Dialog::Control(int id) const {
    // Unlike Find this does not assert, so a caller may ask for an id the template lacks and gets
    // null.
    const auto found = impl_->byId.find(id);
    return found == impl_->byId.end() ? nullptr : impl_->entries[found->second].window;
}

HWND Dialog::ControlAt(std::size_t row) const {
    // By row of the specification, which also reaches controls without an id. Before Create the
    // window is null.
    return row < impl_->entries.size() ? impl_->entries[row].window : nullptr;
}

HWND Dialog::ToolTips() const {
    return impl_->tips;
}

SIZE Dialog::BaseUnits() const {
    return impl_->base;
}

const panel_core::DialogSpec& Dialog::Template() const {
    return impl_->spec;
}

}  // namespace fancfg::win32_view
