/*
 * Turns a table of control specs into a live Qt dialog and lets callers read and change its
 * controls by numeric id. The constructor picks a font, converts dialog units to pixels, creates
 * one widget per table row and wires the user's actions to OnControlEvent, which the derived class
 * routes. Showing the dialog or running it modally first goes through InitDialog, which acts once.
 * After that every change of width leads back to ApplyLayout, which places the controls afresh
 * from their stored template rectangles. The control operations find their widget through the id
 * map in Impl and block its signals wherever changing it could look like a user's action.
 */
#include "platform/dialog.h"
#include "platform/accessible_text.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cassert>
#include <functional>
#include <utility>
#include <vector>

#include "platform/control_widgets.h"
#include "platform/dialog_units.h"
#include "platform/muted_look.h"

namespace fancfg::platform {
namespace {

// A pop-up with caption, window menu, minimise and maximise boxes; no help button.
constexpr Qt::WindowFlags kWindowFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;

// Takes the length from the view, since a string_view need not end in a null character.
QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToStdString(const QString& text) {
    return text.toUtf8().toStdString();
}

// Enter on the number pad arrives with KeypadModifier set, so that flag is masked out and both
// Enter keys count. Enter with Shift, Ctrl or Alt does not.
bool IsEnterKey(const QKeyEvent& event) {
    const auto key = event.key();
    const auto modifiers = event.modifiers() & ~Qt::KeypadModifier;
    return (key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::NoModifier;
}

bool IsEscapeKey(const QKeyEvent& event) {
    return event.key() == Qt::Key_Escape && event.modifiers() == Qt::NoModifier;
}

// What a window manager typically adds around a window's client area (title bar and borders),
// for deciding before the window is shown, when the real frame is not yet known.
constexpr QSize kTypicalFrame{8, 40};

// Calls back whenever the watched widget has been resized.
class ResizeWatcher : public QObject {
  public:
    ResizeWatcher(QObject* parent, std::function<void()> resized)
        : QObject(parent), resized_(std::move(resized)) {}

  protected:
    // The filter runs before the widget handles the event, but Qt has already stored the new size
    // by then, so the callback can read it. The base class returns false, so the event still
    // reaches the widget.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            resized_();
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> resized_;
};

}  // namespace

// Holds one entry per template row, in table order. Neither the tab order nor the stacking order
// changes that sequence, so an index into `entries` stays valid for the dialog's life.
struct Dialog::Impl {
    struct Entry {
        // Points into the template's own table and is not owned, so the template must outlive the
        // dialog.
        const panel_core::ControlSpec* definition;
        QWidget* widget;
        QRect templatePixels;  // where the template puts it, before any widening
    };

    platform::BaseUnits base;
    // The template's size in pixels. ApplyLayout measures growth against its width, so it stays
    // fixed after construction.
    QSize templateClient;
    // Only while the screen has less room than the template: the controls lie on `page`, which
    // scrolls in `scroller`. Otherwise both are null and the controls lie on the dialog itself.
    QScrollArea* scroller = nullptr;
    QWidget* page = nullptr;
    QObject* pageWatcher = nullptr;  // lays the controls out again when the page is resized
    std::vector<Entry> entries;
    // Maps an id to its index in `entries`. Controls with kNoId are left out and can be reached
    // only by row.
    std::map<int, std::size_t> byId;
    bool initialised = false;

    // An unknown id asserts in debug builds. Where asserts are compiled out it yields null, which
    // is why the callers still check and then do nothing or return a default.
    const Entry* Find(int id) const {
        const auto found = byId.find(id);
        assert(found != byId.end() && "no control with this id in the template");
        return found == byId.end() ? nullptr : &entries[found->second];
    }

    template <typename Widget>
    Widget* As(int id) const {
        // Null comes back for an unknown id and for a widget of another class alike, so one check
        // at the caller covers both.
        const Entry* entry = Find(id);
        if (entry == nullptr) {
            return nullptr;
        }
        auto* widget = qobject_cast<Widget*>(entry->widget);
        assert(widget != nullptr && "operation not supported by this kind of control");
        return widget;
    }
};

Dialog::Dialog(const panel_core::DialogSpec& dialogTemplate, QWidget* parent)
    : QDialog(parent, kWindowFlags), template_(dialogTemplate), impl_(std::make_unique<Impl>()) {
    const QScreen* display = screen();
    // The font is set before any control exists, because the controls inherit it and a list's
    // closed height comes from it. At 144 dots per inch the search aims for base units of 9 by
    // 19.5, which is 6 by 13 times 1.5. With no screen, 96 is assumed.
    const QFont font = DialogFont(display != nullptr ? display->logicalDotsPerInchY() : 96.0);
    setFont(font);
    impl_->base = MeasureBaseUnits(font);

    setWindowTitle(ToQString(dialogTemplate.caption));
    // A window without an icon of its own shows the application's; only without one is the
    // icon read here (each reading decodes every size of it).
    if (QGuiApplication::windowIcon().isNull()) {
        setWindowIcon(ApplicationIcon());
    }
    setSizeGripEnabled(false);

    // With base units of 6 by 13, a template of 200 by 100 units becomes 300 by 163 pixels (200 *
    // 6 / 4, and 100 * 13 / 8 = 162.5 rounded up).
    impl_->templateClient = QSize(UnitsToPixelsX(dialogTemplate.cx, impl_->base),
                                  UnitsToPixelsY(dialogTemplate.cy, impl_->base));
    const QRect available = display != nullptr ? display->availableGeometry() : QRect();
    const QSize room = available.size() - kTypicalFrame;
    // An empty available area means the screen's size is unknown, and the template then counts as
    // fitting. An area of 800 by 480 leaves room for 792 by 440, so a client 500 pixels high would
    // have to scroll.
    const bool fits = available.isEmpty() || (impl_->templateClient.width() <= room.width() &&
                                              impl_->templateClient.height() <= room.height());
    QWidget* canvas = this;
    if (!fits) {
        canvas = CreateScrollingPage(room);
    }

    impl_->entries.reserve(dialogTemplate.controls.size());
    for (const panel_core::ControlSpec& control : dialogTemplate.controls) {
        // Position and size are each rounded on their own. At base units of 6 by 13, (7, 7, 50,
        // 14) becomes (11, 11, 75, 23).
        QRect rect =
            UnitsToPixels(QRect(control.x, control.y, control.cx, control.cy), impl_->base);
        QWidget* widget = CreateControl(control, canvas, rect);
        if (IsList(control.kind)) {
            // The template's height is that of the dropped-down list; the closed box is one
            // line of the font high.
            rect.setHeight(widget->sizeHint().height());
        }
        // emplace leaves an existing key alone, so where asserts are compiled out a repeated id
        // keeps addressing the first control that had it.
        if (control.id != panel_core::kNoId) {
            const bool fresh = impl_->byId.emplace(control.id, impl_->entries.size()).second;
            assert(fresh && "control id used twice in the template");
            (void)fresh;
        }
        // The entry must be in place before ConnectControl runs, as that looks it up by index.
        impl_->entries.push_back({&control, widget, rect});
        ConnectControl(impl_->entries.size() - 1);
    }

    // Chains the tab stops in table order, so the order of rows in the template decides where Tab
    // goes next.
    QWidget* previous = nullptr;
    for (const auto& entry : impl_->entries) {
        if (IsTabStop(entry.definition->kind)) {
            if (previous != nullptr) {
                setTabOrder(previous, entry.widget);
            }
            previous = entry.widget;
        }
    }
    // Frames and the banner go beneath everything, keeping their order among themselves.
    for (auto entry = impl_->entries.rbegin(); entry != impl_->entries.rend(); ++entry) {
        // Each lower() puts the widget at the very bottom, so walking backwards leaves the first
        // row lowest. For frames A then B, B is lowered first and A then goes beneath it.
        if (IsBackdrop(entry->definition->kind)) {
            entry->widget->lower();
        }
    }

    // Only a dialog that fits gets the template as its minimum size. Forcing it on the scrolling
    // one would push the window past the screen.
    if (fits) {
        setMinimumSize(impl_->templateClient);
        resize(impl_->templateClient);
    }
    // A hidden widget receives its resize event only when it is shown, so the first layout is done
    // here. Control rectangles can then be read before the dialog appears.
    ApplyLayout();
}

QWidget* Dialog::CreateScrollingPage(QSize room) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    impl_->scroller = new QScrollArea(this);
    impl_->scroller->setFrameShape(QFrame::NoFrame);
    impl_->scroller->setFocusPolicy(Qt::NoFocus);  // Tab goes from control to control only
    impl_->scroller->setWidgetResizable(true);     // wider than the template: the page widens
    layout->addWidget(impl_->scroller);

    // Created without a parent because setWidget hands it to the scroll area, which then deletes
    // it.
    impl_->page = new QWidget;
    impl_->page->setMinimumSize(impl_->templateClient);  // never squeezed: it scrolls instead
    impl_->scroller->setWidget(impl_->page);
    // The page can change width while the dialog's stays the same, for instance when a vertical
    // scroll bar appears, so the dialog's own resizeEvent is not enough.
    impl_->pageWatcher = new ResizeWatcher(this, [this] { ApplyLayout(); });
    impl_->page->installEventFilter(impl_->pageWatcher);

    // The window takes what the screen has, keeping room for a scroll bar where the other
    // direction scrolls.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const QSize client = impl_->templateClient;
    const bool scrollsAcross = client.width() > room.width();
    const bool scrollsDown = client.height() > room.height();
    // For a client of 600 by 900, room of 792 by 440 and a bar of 16, only the height scrolls. The
    // window becomes 616 by 440, and the bar covers none of the 600 pixels the controls need.
    resize(std::min(client.width() + (scrollsDown ? bar : 0), room.width()),
           std::min(client.height() + (scrollsAcross ? bar : 0), room.height()));
    return impl_->page;
}

Dialog::~Dialog() {
    // Nothing a child does while Qt tears it down may reach a handler of a class that is gone.
    for (const auto& entry : impl_->entries) {
        // The child widgets outlive this body. Qt deletes them in the base class destructor, when
        // `impl_` is gone and no override of OnControlEvent is left to call.
        QObject::disconnect(entry.widget, nullptr, this, nullptr);
    }
    if (impl_->page != nullptr) {
        // The watcher's callback runs ApplyLayout, which reads `impl_`, so it must not fire while
        // the page is being torn down.
        impl_->page->removeEventFilter(impl_->pageWatcher);
    }
}

void Dialog::ConnectControl(std::size_t index) {
    const Impl::Entry& entry = impl_->entries[index];
    const int id = entry.definition->id;
    if (id == panel_core::kNoId) {
        return;  // nobody can route what nobody can address
    }
    switch (entry.definition->kind) {
        case panel_core::ControlKind::PushButton:
        case panel_core::ControlKind::AutoCheckBox:
            // clicked, unlike toggled, is not emitted by setChecked, so SetChecked cannot raise an
            // event here.
            connect(qobject_cast<QAbstractButton*>(entry.widget), &QAbstractButton::clicked, this,
                    [this, id] { OnControlEvent(id, panel_core::ControlEvent::Clicked); });
            break;
        case panel_core::ControlKind::EditableDropDown:
        case panel_core::ControlKind::DropDownList:
            // activated reports only a choice made by the user, and does so even when the same
            // item is picked again. currentIndexChanged would also fire for changes made by the
            // program.
            connect(qobject_cast<QComboBox*>(entry.widget), &QComboBox::activated, this,
                    [this, id](int) { OnControlEvent(id, panel_core::ControlEvent::SelChange); });
            break;
        case panel_core::ControlKind::Trackbar: {
            auto* slider = qobject_cast<QSlider*>(entry.widget);
            // Every user action (drag, click on the groove, keys, wheel) is announced before its
            // value is taken over; take it over first so the handler reads the new position.
            connect(slider, &QAbstractSlider::actionTriggered, this,
                    [this, id, slider](int action) {
                        // No action means the slider did not move, so there is nothing to report.
                        if (action == QAbstractSlider::SliderNoAction) {
                            return;
                        }
                        slider->setValue(slider->sliderPosition());
                        OnControlEvent(id, panel_core::ControlEvent::Scroll);
                    });
            // The end of a drag is reported once more, as the end of a scroll is.
            connect(slider, &QAbstractSlider::sliderReleased, this,
                    [this, id] { OnControlEvent(id, panel_core::ControlEvent::Scroll); });
            break;
        }
        default:
            break;
    }
}

// Starts from the template rectangle each time, so repeated resizes do not add up. With a template
// 300 wide and a page 360 wide, growth is 60: Moves shifts a control right by 60 and Stretches
// widens it by 60. Below the template's width growth is 0. Extra height changes nothing.
void Dialog::ApplyLayout() {
    const int clientWidth = impl_->page != nullptr ? impl_->page->width() : width();
    const int growth = std::max(0, clientWidth - impl_->templateClient.width());
    for (const auto& entry : impl_->entries) {
        QRect rect = entry.templatePixels;
        switch (entry.definition->widening) {
            case panel_core::Widening::Moves:
                rect.translate(growth, 0);
                break;
            case panel_core::Widening::Stretches:
                rect.setWidth(rect.width() + growth);
                break;
            case panel_core::Widening::Stays:
                break;
        }
        entry.widget->setGeometry(rect);
    }
}

int Dialog::DoModal() {
    // Runs before exec so that OnInitDialog has filled the controls before the window appears. The
    // showEvent that follows then finds the work done.
    InitDialog();
    return exec();
}

void Dialog::InitDialog() {
    if (impl_->initialised) {
        return;
    }
    // Set before the call, so an OnInitDialog that itself shows the dialog does not start a second
    // round.
    impl_->initialised = true;
    OnInitDialog();
    // focusWidget also reports a focus requested while the window is still hidden, which is how a
    // choice made in OnInitDialog is noticed.
    if (focusWidget() != nullptr) {
        return;
    }
    for (const auto& entry : impl_->entries) {
        // isHidden is true only for a control hidden in its own right. isVisible would be false
        // for all of them while the dialog is not yet shown.
        if (IsTabStop(entry.definition->kind) && !entry.widget->isHidden() &&
            entry.widget->isEnabled()) {
            entry.widget->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void Dialog::OnCancel() {
    reject();
}

void Dialog::keyPressEvent(QKeyEvent* event) {
    // Handled here so that Enter reaches OnOK instead of QDialog's own handling, which would click
    // a default button.
    if (IsEnterKey(*event)) {
        event->accept();
        OnOK();
        return;
    }
    if (IsEscapeKey(*event)) {
        event->accept();
        OnCancel();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Dialog::closeEvent(QCloseEvent* event) {
    // A dialog already hidden has ended its run, so OnCancel is not called a second time.
    if (!isVisible()) {
        event->accept();
        return;
    }
    OnCancel();
    // OnCancel may be overridden to keep the dialog open. Whether it is still visible afterwards
    // tells if the close went through.
    if (isVisible()) {
        event->ignore();
    } else {
        event->accept();
    }
}

void Dialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        ApplyLayout();
    }
}

void Dialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    ApplyLayout();
}

void Dialog::showEvent(QShowEvent* event) {
    InitDialog();
    QDialog::showEvent(event);
}

// --- control operations ---

void Dialog::EnableControl(int id, bool enable) {
    if (const auto* entry = impl_->Find(id)) {
        entry->widget->setEnabled(enable);
    }
}

bool Dialog::IsControlEnabled(int id) const {
    const auto* entry = impl_->Find(id);
    // Also false while the dialog around the control is disabled, since Qt counts a child of a
    // disabled widget as disabled.
    return entry != nullptr && entry->widget->isEnabled();
}

void Dialog::SetText(int id, std::string_view text) {
    const auto* entry = impl_->Find(id);
    if (entry == nullptr) {
        return;
    }
    const QString value = ToQString(text);
    QWidget* widget = entry->widget;
    // The accessible label is refreshed after the new text is in place, for labels and buttons
    // alike. A list that is not editable has no text of its own and ends in the assert.
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(value);
        RefreshAccessibleLabel(*label);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(value);
        RefreshAccessibleLabel(*button);
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        group->setTitle(value);
    } else if (auto* box = qobject_cast<QComboBox*>(widget); box != nullptr && box->isEditable()) {
        box->setEditText(value);
    } else {
        assert(false && "this control has no text to set");
    }
}

std::string Dialog::GetText(int id) const {
    const auto* entry = impl_->Find(id);
    if (entry == nullptr) {
        return {};
    }
    QWidget* widget = entry->widget;
    if (const auto* label = qobject_cast<QLabel*>(widget)) {
        return ToStdString(label->text());
    }
    if (const auto* button = qobject_cast<QAbstractButton*>(widget)) {
        return ToStdString(button->text());
    }
    if (const auto* group = qobject_cast<QGroupBox*>(widget)) {
        return ToStdString(group->title());
    }
    if (const auto* box = qobject_cast<QComboBox*>(widget)) {
        return ToStdString(box->currentText());  // the edit text of an editable list
    }
    // A control without text, such as a trackbar, gives an empty string and does not assert,
    // unlike SetText.
    return {};
}

void Dialog::SelectIndex(int id, int index) {
    if (auto* box = impl_->As<QComboBox>(id)) {
        const QSignalBlocker quiet(box);
        // An index outside the list clears the selection: with 3 items, both 3 and -1 select
        // nothing.
        box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
    }
}

int Dialog::SelectedIndex(int id) const {
    const auto* box = impl_->As<QComboBox>(id);
    return box != nullptr ? box->currentIndex() : -1;
}

int Dialog::ItemCount(int id) const {
    const auto* box = impl_->As<QComboBox>(id);
    return box != nullptr ? box->count() : 0;
}

std::string Dialog::ItemText(int id, int index) const {
    const auto* box = impl_->As<QComboBox>(id);
    // An index out of range gives an empty string, the same answer as for an item whose text is
    // empty.
    if (box == nullptr || index < 0 || index >= box->count()) {
        return {};
    }
    return ToStdString(box->itemText(index));
}

void Dialog::ResetList(int id) {
    if (auto* box = impl_->As<QComboBox>(id)) {
        const QSignalBlocker quiet(box);
        box->clear();
        if (box->isEditable()) {
            box->clearEditText();
        }
    }
}

void Dialog::AddItem(int id, std::string_view text) {
    auto* box = impl_->As<QComboBox>(id);
    if (box == nullptr) {
        return;
    }
    const QSignalBlocker quiet(box);
    // Both are saved before the insertion, because Qt may change them. For an empty list the index
    // goes from -1 to 0 and is put back to -1. The edit text comes last, since changing the index
    // rewrites it.
    const int selected = box->currentIndex();
    const QString editText = box->currentText();
    box->addItem(ToQString(text));
    // Qt selects the first item put into an empty list; adding an item never selects anything,
    // nor does it touch what the edit field holds.
    if (box->currentIndex() != selected) {
        box->setCurrentIndex(selected);
    }
    if (box->isEditable() && box->currentText() != editText) {
        box->setEditText(editText);
    }
}

void Dialog::SetChecked(int id, bool checked) {
    if (auto* button = impl_->As<QAbstractButton>(id)) {
        assert(button->isCheckable() && "not a check box");
        const QSignalBlocker quiet(button);
        button->setChecked(checked);
    }
}

bool Dialog::IsChecked(int id) const {
    const auto* button = impl_->As<QAbstractButton>(id);
    return button != nullptr && button->isChecked();
}

void Dialog::SetTrackbarRange(int id, int low, int high) {
    if (auto* slider = impl_->As<QSlider>(id)) {
        const QSignalBlocker quiet(slider);
        // A high end below the low one collapses the range to the low value: 5 and 3 give 5 to 5.
        // For 0 to 100 the page is 20. For 0 to 3 the division gives 0, so 1 is used.
        slider->setRange(low, std::max(low, high));
        // A page is a fifth of the range, and a tick marks each page.
        const int page = std::max(1, (slider->maximum() - slider->minimum()) / 5);
        slider->setPageStep(page);
        slider->setTickInterval(page);
    }
}

void Dialog::SetTrackbarPos(int id, int pos) {
    if (auto* slider = impl_->As<QSlider>(id)) {
        const QSignalBlocker quiet(slider);
        // Positions outside the range land on the nearer end, so the range must be set before the
        // position.
        slider->setValue(std::clamp(pos, slider->minimum(), slider->maximum()));
    }
}

int Dialog::TrackbarPos(int id) const {
    const auto* slider = impl_->As<QSlider>(id);
    // 0 stands for a missing trackbar but can also be a real position.
    return slider != nullptr ? slider->value() : 0;
}

int Dialog::TrackbarMin(int id) const {
    const auto* slider = impl_->As<QSlider>(id);
    return slider != nullptr ? slider->minimum() : 0;
}

int Dialog::TrackbarMax(int id) const {
    const auto* slider = impl_->As<QSlider>(id);
    return slider != nullptr ? slider->maximum() : 0;
}

void Dialog::SetControlMuted(int id, bool muted, std::string_view toolTip) {
    if (QWidget* control = Control(id)) {
        SetMuted(*control, muted, toolTip);
    }
}

bool Dialog::IsControlMuted(int id) const {
    const QWidget* control = Control(id);
    return control != nullptr && IsMuted(*control);
}

QWidget* Dialog::Control(int id) const {
    // Searches the map directly and not through Find, so an unknown id gives null without an
    // assert.
    const auto found = impl_->byId.find(id);
    return found == impl_->byId.end() ? nullptr : impl_->entries[found->second].widget;
}

QWidget* Dialog::ControlAt(std::size_t row) const {
    return row < impl_->entries.size() ? impl_->entries[row].widget : nullptr;
}

QRect Dialog::ControlRectUnits(int id) const {
    const auto* entry = impl_->Find(id);
    // The geometry is relative to the control's parent, so scrolling the page does not change the
    // result. A list reports its closed height, not the dropped-down height from the template.
    return entry != nullptr ? PixelsToUnits(entry->widget->geometry(), impl_->base) : QRect();
}

QScrollArea* Dialog::Scroller() const {
    return impl_->scroller;
}

QSize Dialog::BaseUnits() const {
    return QSize(impl_->base.x, impl_->base.y);
}

}  // namespace fancfg::platform
