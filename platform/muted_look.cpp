#include "platform/muted_look.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QPalette>
#include <QString>
#include <QWidget>

namespace fancfg::platform {
namespace {

constexpr auto kMutedProperty = "fancfgMuted";

QPalette NaturalPalette(const QWidget& control) {
    const QWidget* parent = control.parentWidget();
    return parent != nullptr ? parent->palette() : QApplication::palette(&control);
}

QFont NaturalFont(const QWidget& control) {
    const QWidget* parent = control.parentWidget();
    return parent != nullptr ? parent->font() : QApplication::font(&control);
}

}  // namespace

void SetMuted(QWidget& control, bool muted, std::string_view toolTip) {
    if (muted == IsMuted(control)) {
        return;
    }
    control.setProperty(kMutedProperty, muted);
    auto* list = qobject_cast<QComboBox*>(&control);
    if (!muted) {
        // Empty palette and font: the control inherits its parent's again.
        control.setPalette(QPalette());
        control.setFont(QFont());
        control.setToolTip(QString());
        if (list != nullptr) {
            list->view()->setPalette(QPalette());
            list->view()->setFont(QFont());
        }
        return;
    }
    const QPalette natural = NaturalPalette(control);
    QPalette palette = natural;
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        const QColor tentative = natural.color(group, QPalette::PlaceholderText);
        for (const auto role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText}) {
            palette.setColor(group, role, tentative);
        }
    }
    QFont font = NaturalFont(control);
    font.setItalic(true);
    control.setPalette(palette);
    control.setFont(font);
    control.setToolTip(QString::fromUtf8(toolTip.data(), static_cast<qsizetype>(toolTip.size())));
    if (list != nullptr) {
        list->view()->setPalette(natural);
        list->view()->setFont(NaturalFont(control));
    }
}

bool IsMuted(const QWidget& control) {
    return control.property(kMutedProperty).toBool();
}

}  // namespace fancfg::platform
