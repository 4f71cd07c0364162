#include "platform/accessible_text.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QVariant>
#include <QWidget>

namespace fancfg::platform {
namespace {

constexpr auto kLabelProperty = "fancfgAccessibleLabel";

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void SetAccessibleLabel(QWidget& control, std::string_view name, std::string_view description) {
    control.setAccessibleDescription(ToQString(description));
    if (name.empty()) {
        return;
    }
    control.setProperty(kLabelProperty, ToQString(name));
    control.setAccessibleName(ToQString(name));
    // The edit field of an editable list takes the focus's keys and is spoken on its own.
    if (auto* list = qobject_cast<QComboBox*>(&control); list != nullptr && list->lineEdit()) {
        list->lineEdit()->setAccessibleName(ToQString(name));
        list->lineEdit()->setAccessibleDescription(ToQString(description));
    }
    RefreshAccessibleLabel(control);
}

void RefreshAccessibleLabel(QWidget& control) {
    const QString name = control.property(kLabelProperty).toString();
    if (name.isEmpty()) {
        return;
    }
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        const QString text = label->text().trimmed();
        control.setAccessibleName(text.isEmpty() ? name : name + QStringLiteral(": ") + text);
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(&control);
               button != nullptr && name.contains(QStringLiteral("%1"))) {
        control.setAccessibleName(name.arg(button->text().simplified()));
    }
}

}  // namespace fancfg::platform
