/*
 * Keeps a control's plain name in a dynamic property and builds the spoken name from it. Each
 * refresh starts from that stored name, so old values don't pile up.
 */
#include "platform/accessible_text.h"

#include <QLabel>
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
    RefreshAccessibleLabel(control);
}

// A label named "Speed" showing " 42 " is spoken as "Speed: 42"; blank text leaves just "Speed".
// Controls that are not a QLabel, or have no stored name, are left alone.
void RefreshAccessibleLabel(QWidget& control) {
    const auto* label = qobject_cast<const QLabel*>(&control);
    const QString name = control.property(kLabelProperty).toString();
    if (label == nullptr || name.isEmpty()) {
        return;
    }
    const QString text = label->text().trimmed();
    control.setAccessibleName(text.isEmpty() ? name : name + QStringLiteral(": ") + text);
}

}  // namespace fancfg::platform
