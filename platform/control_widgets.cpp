#include "platform/control_widgets.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <system_error>

#include "platform/application_icon.h"
#include "platform/list_accessibility.h"

namespace fancfg::platform {
namespace {

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The dropped-down height of the template counts the closed box too.
int VisibleItemsFor(const QComboBox& box, int closedHeight, int droppedHeight) {
    const int itemHeight = std::max(1, box.fontMetrics().height() + 2);
    return std::max(1, (droppedHeight - closedHeight) / itemHeight);
}

// The banner in `pixels` with its proportions kept, on any thread.
QImage ScaledBanner(QSize pixels) {
    return BannerImage().scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QWidget* CreateList(const panel_core::ControlSpec& definition, QWidget* parent, const QRect& rect) {
    auto* box = new ListWidget(parent);
    const bool editable = definition.kind == panel_core::ControlKind::EditableDropDown;
    box->setEditable(editable);
    if (editable) {
        // Typing changes the edit text only: no item is added, none completed.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setCompleter(nullptr);
    }
    // Asked while the list is empty: the closed box's height does not depend on its items (they
    // have no icons), and Qt would otherwise measure every item's text for the width that goes
    // with it, which nothing here uses. The box forgets the hint when it is first shown.
    const int closedHeight = box->sizeHint().height();
    for (const std::string_view item : definition.items) {
        box->addItem(ToQString(item));
    }
    // A template's items are offered, not chosen.
    box->setCurrentIndex(-1);
    box->setMaxVisibleItems(VisibleItemsFor(*box, closedHeight, rect.height()));
    return box;
}

QWidget* CreateText(const panel_core::ControlSpec& definition, QWidget* parent, const QRect& rect) {
    auto* label = definition.kind == panel_core::ControlKind::TextCentredBordered
                      ? new BorderedTextWidget(parent)
                      : new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(ToQString(definition.caption));
    switch (definition.kind) {
        case panel_core::ControlKind::TextCentredBordered: {
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            label->setLineWidth(1);
            // A result too long for its box wraps at a blank and shows its first line whole,
            // instead of losing both ends; a short one sits in the middle of the box.
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            const QFontMetrics metrics(label->font());
            const int spare = rect.height() - 2 * label->frameWidth() - metrics.height();
            label->setIndent(std::max(0, spare / 2));  // top-aligned text: the indent is on top
            break;
        }
        case panel_core::ControlKind::TextLeftNoWrap:
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            break;
        default: {
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            // Wrap where the rectangle has room for a second line; a one-line text keeps its
            // line whole rather than losing its tail to an invisible second line.
            const QFontMetrics metrics(label->font());
            label->setWordWrap(rect.height() >= metrics.lineSpacing() + metrics.height());
            break;
        }
    }
    return label;
}

// The caption sits in the frame's top line, the frame drawn at half the caption's height, as
// dialog group boxes have always looked; the template's spacing counts on it.
QWidget* CreateGroupBox(const panel_core::ControlSpec& definition, QWidget* parent) {
    auto* group = new QGroupBox(ToQString(definition.caption), parent);
    const int half = QFontMetrics(group->font()).height() / 2;
    group->setStyleSheet(
        QStringLiteral("QGroupBox { border: 1px solid palette(mid); border-radius: "
                       "3px; margin-top: %1px; }"
                       "QGroupBox::title { subcontrol-origin: margin; "
                       "subcontrol-position: top left; left: 8px; padding: 0 3px; }")
            .arg(half));
    return group;
}

QWidget* CreateTrackbar(QWidget* parent) {
    auto* slider = new TrackbarWidget(parent);
    slider->setTickPosition(QSlider::TicksBothSides);
    slider->setRange(0, 100);
    slider->setSingleStep(1);
    slider->setPageStep(20);
    slider->setTickInterval(20);
    return slider;
}

QWidget* CreateWidget(const panel_core::ControlSpec& definition, QWidget* parent, const QRect& rect) {
    switch (definition.kind) {
        case panel_core::ControlKind::Picture: {
            auto* picture = new PictureWidget(parent, rect.size());
            // Flush with the frames below it.
            picture->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            return picture;
        }
        case panel_core::ControlKind::EditableDropDown:
        case panel_core::ControlKind::DropDownList:
            return CreateList(definition, parent, rect);
        case panel_core::ControlKind::PushButton: {
            auto* button = new QPushButton(ToQString(definition.caption), parent);
            // Enter belongs to the dialog, which ignores it: no button is ever the default.
            button->setAutoDefault(false);
            button->setDefault(false);
            return button;
        }
        case panel_core::ControlKind::AutoCheckBox:
            return new QCheckBox(ToQString(definition.caption), parent);
        case panel_core::ControlKind::Trackbar:
            return CreateTrackbar(parent);
        case panel_core::ControlKind::TextLeft:
        case panel_core::ControlKind::TextLeftNoWrap:
        case panel_core::ControlKind::TextCentredBordered:
            return CreateText(definition, parent, rect);
        case panel_core::ControlKind::GroupBox:
            return CreateGroupBox(definition, parent);
    }
    return new QWidget(parent);
}

}  // namespace

bool IsList(panel_core::ControlKind kind) {
    return kind == panel_core::ControlKind::EditableDropDown || kind == panel_core::ControlKind::DropDownList;
}

bool IsTabStop(panel_core::ControlKind kind) {
    return IsList(kind) || kind == panel_core::ControlKind::PushButton || kind == panel_core::ControlKind::AutoCheckBox ||
           kind == panel_core::ControlKind::Trackbar;
}

bool IsBackdrop(panel_core::ControlKind kind) {
    return kind == panel_core::ControlKind::GroupBox || kind == panel_core::ControlKind::Picture;
}

// Qt's lists and sliders take the focus from a wheel turn too, which would make the focus rule
// below pointless: only a click or Tab gives it.
ListWidget::ListWidget(QWidget* parent) : QComboBox(parent) {
    setFocusPolicy(Qt::StrongFocus);
    UseListAccessibility();
}

void ListWidget::wheelEvent(QWheelEvent* event) {
    if (!hasFocus()) {
        event->ignore();  // on to the parent, which may scroll the page
        return;
    }
    QComboBox::wheelEvent(event);
}

TrackbarWidget::TrackbarWidget(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setFocusPolicy(Qt::StrongFocus);
}

void TrackbarWidget::wheelEvent(QWheelEvent* event) {
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QSlider::wheelEvent(event);
}

BorderedTextWidget::BorderedTextWidget(QWidget* parent) : QLabel(parent) {
    KeepFrameShades();
}

void BorderedTextWidget::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        KeepFrameShades();  // settles at once: the second round changes nothing
    }
}

void BorderedTextWidget::KeepFrameShades() {
    QPalette shades = palette();
    bool changed = false;
    for (const auto role :
         {QPalette::Light, QPalette::Midlight, QPalette::Mid, QPalette::Dark, QPalette::Shadow}) {
        const QColor enabled = shades.color(QPalette::Active, role);
        if (shades.color(QPalette::Disabled, role) != enabled) {
            shades.setColor(QPalette::Disabled, role, enabled);
            changed = true;
        }
    }
    if (changed) {
        setPalette(shades);
    }
}

int ListWidget::PopupWidth() const {
    const QAbstractItemView* list = view();
    int widest = 0;
    const QFontMetrics metrics(list->font());
    for (int i = 0; i < count(); ++i) {
        widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
    }
    // The list's frame, the item's text margins on both sides and room for a scroll bar.
    const int margins = 2 * list->frameWidth() +
                        4 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin) +
                        style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8;
    return std::max(width(), widest + margins);
}

void ListWidget::showPopup() {
    view()->setMinimumWidth(PopupWidth());
    QComboBox::showPopup();
}

PictureWidget::PictureWidget(QWidget* parent, QSize expected) : QLabel(parent) {
    if (expected.isEmpty()) {
        return;
    }
    expectedPixels_ = expected * devicePixelRatioF();
    try {
        scaling_ = std::async(std::launch::async, ScaledBanner, expectedPixels_);
    } catch (const std::system_error&) {
        // No thread to be had: the first resize scales it.
    }
}

PictureWidget::~PictureWidget() = default;

void PictureWidget::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    Rescale();
}

void PictureWidget::Rescale() {
    if (size().isEmpty()) {
        return;
    }
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = size() * ratio;
    QImage scaled = scaling_.valid() ? scaling_.get() : QImage();
    if (scaled.isNull() || pixels != expectedPixels_) {
        scaled = ScaledBanner(pixels);
    }
    QPixmap shown = QPixmap::fromImage(std::move(scaled));
    shown.setDevicePixelRatio(ratio);
    setPixmap(shown);
}

QWidget* CreateControl(const panel_core::ControlSpec& definition, QWidget* parent, const QRect& rectPixels) {
    QWidget* widget = CreateWidget(definition, parent, rectPixels);
    if (!IsTabStop(definition.kind)) {
        widget->setFocusPolicy(Qt::NoFocus);
        // Texts, frames and the banner let clicks through to whatever lies beneath them, so a
        // label that overlaps a list never steals the list's clicks.
        widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    widget->setEnabled(definition.enabled);
    if (!definition.visible) {
        widget->setVisible(false);
    }
    return widget;
}

}  // namespace fancfg::platform
