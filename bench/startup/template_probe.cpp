// The second yardstick: the panel's window as plain Qt widgets and nothing else. Every control
// of the dialog template is made as the stock widget of its kind, with its caption or items, at
// its place in the template's dialog units, shown and enabled as the template says; no logic,
// no look of our own, no device discovery, no controller. What Qt itself costs to show this
// window, ended by the probe once it has painted itself.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QString>

#include "bench/startup/first_paint.h"
#include "panel_core/dialog_template.h"
#include "platform/dialog_units.h"
#include "platform/embedded_pictures.h"

namespace {

using fancfg::panel_core::ControlKind;
using fancfg::panel_core::ControlSpec;

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QWidget* PlainWidget(const ControlSpec& control, QWidget* parent) {
    switch (control.kind) {
        case ControlKind::Picture: {
            auto* picture = new QLabel(parent);
            picture->setPixmap(
                QPixmap::fromImage(fancfg::platform::ImageOf(fancfg::platform::kBannerPicture)));
            return picture;
        }
        case ControlKind::EditableDropDown:
        case ControlKind::DropDownList: {
            auto* box = new QComboBox(parent);
            box->setEditable(control.kind == ControlKind::EditableDropDown);
            for (const std::string_view item : control.items) {
                box->addItem(ToQString(item));
            }
            return box;
        }
        case ControlKind::PushButton:
            return new QPushButton(ToQString(control.caption), parent);
        case ControlKind::AutoCheckBox:
            return new QCheckBox(ToQString(control.caption), parent);
        case ControlKind::Trackbar: {
            auto* slider = new QSlider(Qt::Horizontal, parent);
            slider->setTickPosition(QSlider::TicksBothSides);
            return slider;
        }
        case ControlKind::TextLeft:
        case ControlKind::TextLeftNoWrap:
            return new QLabel(ToQString(control.caption), parent);
        case ControlKind::TextCentredBordered: {
            auto* label = new QLabel(ToQString(control.caption), parent);
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            label->setAlignment(Qt::AlignCenter);
            return label;
        }
        case ControlKind::GroupBox:
            return new QGroupBox(ToQString(control.caption), parent);
    }
    return new QWidget(parent);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const auto& panelTemplate = fancfg::panel_core::PanelTemplate();
    QDialog dialog;
    const QScreen* screen = dialog.screen();
    dialog.setFont(
        fancfg::platform::DialogFont(screen != nullptr ? screen->logicalDotsPerInchY() : 96.0));
    const auto base = fancfg::platform::MeasureBaseUnits(dialog.font());
    dialog.setWindowTitle(ToQString(panelTemplate.caption));
    for (const ControlSpec& control : panelTemplate.controls) {
        QWidget* widget = PlainWidget(control, &dialog);
        QRect rect = fancfg::platform::UnitsToPixels(
            QRect(control.x, control.y, control.cx, control.cy), base);
        if (control.kind == ControlKind::EditableDropDown ||
            control.kind == ControlKind::DropDownList) {
            rect.setHeight(widget->sizeHint().height());  // the template's is the list's
        }
        widget->setGeometry(rect);
        widget->setEnabled(control.enabled);
        widget->setVisible(control.visible);
    }
    dialog.resize(fancfg::platform::UnitsToPixelsX(panelTemplate.cx, base),
                  fancfg::platform::UnitsToPixelsY(panelTemplate.cy, base));
    fancfg::bench::ReportFirstPaintAndClose(dialog);
    dialog.exec();
    return 0;
}
