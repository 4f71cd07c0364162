#include "platform/muted_look.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QPalette>
#include <QString>
#include <QWidget>
#include <array>
#include <utility>

#include "platform/contrast.h"

namespace fancfg::platform {
namespace {

// Each text colour of a control and the background it is drawn on.
constexpr std::array<std::pair<QPalette::ColorRole, QPalette::ColorRole>, 3> kTextOnBackground{{
    {QPalette::Text, QPalette::Base},
    {QPalette::ButtonText, QPalette::Button},
    {QPalette::WindowText, QPalette::Window},
}};

// Above the readable minimum by a margin, so that rounding to whole colour steps never takes
// it under.
constexpr double kMutedContrast = kReadableContrast + 0.2;
// How far a tentative value's colour stands from a disabled control's, in contrast with the
// background: enough that the two never read as the same state.
constexpr double kApartFromDisabled = 1.5;

QColor Mix(const QColor& from, const QColor& to, double share) {
    const auto mix = [share](double a, double b) { return a + (b - a) * share; };
    return QColor::fromRgbF(static_cast<float>(mix(from.redF(), to.redF())),
                            static_cast<float>(mix(from.greenF(), to.greenF())),
                            static_cast<float>(mix(from.blueF(), to.blueF())));
}

// The colour of a tentative value: the palette's placeholder colour as far as it stays readable
// on the background and clearly apart from the disabled text colour; otherwise the nearest
// colour towards the ordinary text that is.
QColor TentativeColour(const QColor& placeholder, const QColor& text, const QColor& background,
                       const QColor& disabled) {
    const QColor start = Composite(placeholder, background);
    const QColor full = Composite(text, background);
    const double disabledContrast = ContrastRatio(disabled, background);
    const auto good = [&](const QColor& colour) {
        const double contrast = ContrastRatio(colour, background);
        return contrast >= kMutedContrast && contrast >= disabledContrast + kApartFromDisabled;
    };
    constexpr int kSteps = 32;
    for (int step = 0; step < kSteps; ++step) {
        const QColor candidate = Mix(start, full, static_cast<double>(step) / kSteps);
        if (good(candidate)) {
            return candidate;
        }
    }
    return full;
}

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
        const QColor placeholder = natural.color(group, QPalette::PlaceholderText);
        for (const auto& [textRole, backgroundRole] : kTextOnBackground) {
            palette.setColor(group, textRole,
                             TentativeColour(placeholder, natural.color(group, textRole),
                                             natural.color(group, backgroundRole),
                                             natural.color(QPalette::Disabled, textRole)));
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
