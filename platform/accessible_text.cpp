#include "platform/accessible_text.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <string>

#include "panel_core/accessible_names.h"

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
    const auto spoken = [&](panel_core::NameTells tells, const QString& text) {
        const QByteArray nameBytes = name.toUtf8();
        const QByteArray textBytes = text.toUtf8();
        const std::string words = panel_core::SpokenName(
            std::string_view(nameBytes.constData(), static_cast<std::size_t>(nameBytes.size())),
            tells,
            std::string_view(textBytes.constData(), static_cast<std::size_t>(textBytes.size())));
        return ToQString(words);
    };
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        control.setAccessibleName(spoken(panel_core::NameTells::ShownText, label->text()));
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(&control);
               button != nullptr && name.contains(QStringLiteral("%1"))) {
        control.setAccessibleName(spoken(panel_core::NameTells::Caption, button->text()));
    }
}

}  // namespace fancfg::platform
