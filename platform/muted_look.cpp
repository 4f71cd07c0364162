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
// How far a tentative value's colour stands from a disabled control's text, as the contrast
// between the two colours, and how far its contrast with the background stands above the
// disabled text's: enough that the two never read as the same state.
constexpr double kApartFromDisabled = 1.5;
constexpr double kAboveDisabled = 1.0;
// The faces a style paints around a palette colour: a list or a button is drawn in shades of
// its background (Fusion lightens a dark theme's button face by up to 40%, darkens a light
// one's by a little), so the text must be readable on the lightest and the darkest of them.
constexpr int kLighterFace = 140;
constexpr int kDarkerFace = 115;
// How much of the palette's link colour's saturation a tentative value takes: a hue of its
// own sets it apart from the grey of disabled text, and it stays a quiet one.
constexpr float kTintSaturation = 0.6F;
constexpr int kLightnessSteps = 64;

// Whether a tentative value's colour reads well on every face of the background and stays
// apart from the disabled text.
bool GoodTentative(const QColor& colour, const QColor& background, const QColor& disabled) {
    const QColor disabledShown = Composite(disabled, background);
    for (const QColor& face :
         {background, background.lighter(kLighterFace), background.darker(kDarkerFace)}) {
        const double contrast = ContrastRatio(colour, face);
        if (contrast < kMutedContrast ||
            contrast < ContrastRatio(disabledShown, face) + kAboveDisabled) {
            return false;
        }
    }
    return ContrastRatio(colour, disabledShown) >= kApartFromDisabled;
}

// The colour of a tentative value: the hue of the palette's link colour, quietly saturated, at
// the lightness of the placeholder text as far as that reads well on the background and stays
// apart from the disabled text; otherwise the nearest lightness towards the ordinary text that
// does. Without a link hue (a grey palette) the colour keeps the placeholder's grey.
QColor TentativeColour(const QColor& placeholder, const QColor& text, const QColor& background,
                       const QColor& disabled, const QColor& accent) {
    const QColor start = Composite(placeholder, background).toHsl();
    const QColor full = Composite(text, background).toHsl();
    const QColor hue = accent.toHsl();
    const float saturation = hue.hslHueF() < 0 ? 0.0F : hue.hslSaturationF() * kTintSaturation;
    const float hueF = hue.hslHueF() < 0 ? 0.0F : hue.hslHueF();
    // From the placeholder's lightness to the text's, then on to the end of the scale beyond it.
    const float from = start.lightnessF();
    const float towards =
        full.lightnessF() >= Composite(background, Qt::white).lightnessF() ? 1.0F : 0.0F;
    for (int step = 0; step <= kLightnessSteps; ++step) {
        const float lightness =
            from + (towards - from) * static_cast<float>(step) / kLightnessSteps;
        const QColor candidate = QColor::fromHslF(hueF, saturation, lightness).toRgb();
        if (GoodTentative(candidate, background, disabled)) {
            return candidate;
        }
    }
    return full.toRgb();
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
        const QColor accent = natural.color(group, QPalette::Link);
        for (const auto& [textRole, backgroundRole] : kTextOnBackground) {
            palette.setColor(group, textRole,
                             TentativeColour(placeholder, natural.color(group, textRole),
                                             natural.color(group, backgroundRole),
                                             natural.color(QPalette::Disabled, textRole), accent));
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
