// The tentative look of a value: readable against its background, and never to be taken for a
// disabled control, in a light and in a dark theme.
#include "platform/muted_look.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPalette>
#include <QWidget>
#include <array>
#include <memory>
#include <utility>

#include "platform/contrast.h"

namespace fancfg::platform {
namespace {

// Checks the contrast arithmetic on known colour pairs, then uses it to judge how SetMuted changes
// three kinds of widget. PaletteOf turns a Theme into a full palette, which goes on a parent
// window that the controls inherit from. SetMuted is applied to the child alone, so the window's
// palette stays the unmuted reference for each comparison. The sequence per control is mute,
// disable, then unmute, and each stage is checked before the next one alters the palette.
TEST(ContrastRatio, MatchesTheGuidelinesFigures) {
    EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 1e-6);
    EXPECT_NEAR(ContrastRatio(Qt::white, Qt::white), 1.0, 1e-6);
    EXPECT_NEAR(ContrastRatio(QColor(0x76, 0x76, 0x76), Qt::white), 4.54, 0.01);
    EXPECT_NEAR(ContrastRatio(QColor(0x59, 0x59, 0x59), Qt::white), 7.0, 0.01);
    // Order does not matter; a half-transparent black on white is a middle grey.
    EXPECT_DOUBLE_EQ(ContrastRatio(Qt::white, QColor(0x76, 0x76, 0x76)),
                     ContrastRatio(QColor(0x76, 0x76, 0x76), Qt::white));
    // The ratio has to be taken after blending the text over its background: alpha 128 of 255
    // leaves 127/255 of the white, hence the grey 127 on the other side.
    EXPECT_NEAR(ContrastRatio(QColor(0, 0, 0, 128), Qt::white),
                ContrastRatio(QColor(127, 127, 127), Qt::white), 0.05);
}

struct Theme {
    // Becomes the suffix of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    QColor window, windowText, base, text, button, buttonText, placeholder, disabledText;
};

// Placeholder text as Qt 6 derives it (the text colour at half opacity), which alone gives about
// 4:1 on a light theme's base and 3.5:1 on a dark one's.
const std::array kThemes{
    Theme{"Light", QColor(0xef, 0xef, 0xef), Qt::black, Qt::white, Qt::black,
          QColor(0xef, 0xef, 0xef), Qt::black, QColor(0, 0, 0, 128), QColor(0xbe, 0xbe, 0xbe)},
    Theme{"Dark", QColor(0x35, 0x35, 0x35), Qt::white, QColor(0x2a, 0x2a, 0x2a),
          QColor(0xdd, 0xdd, 0xdd), QColor(0x35, 0x35, 0x35), Qt::white,
          QColor(0xdd, 0xdd, 0xdd, 128), QColor(0x7f, 0x7f, 0x7f)},
};

QPalette PaletteOf(const Theme& theme) {
    QPalette palette;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, theme.window);
        palette.setColor(group, QPalette::WindowText, theme.windowText);
        palette.setColor(group, QPalette::Base, theme.base);
        palette.setColor(group, QPalette::Text, theme.text);
        palette.setColor(group, QPalette::Button, theme.button);
        palette.setColor(group, QPalette::ButtonText, theme.buttonText);
        palette.setColor(group, QPalette::PlaceholderText, theme.placeholder);
    }
    // Must follow the loop above, which gives the Disabled group the ordinary text colours too.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, theme.disabledText);
    }
    return palette;
}

class MutedLook : public ::testing::TestWithParam<Theme> {};

TEST_P(MutedLook, IsReadableAndApartFromDisabledOnEveryBackground) {
    QWidget window;
    window.setPalette(PaletteOf(GetParam()));
    // The window owns the controls and deletes them, so the raw pointers need no cleanup.
    std::array<QWidget*, 3> controls{new QComboBox(&window), new QCheckBox("Inverted", &window),
                                     new QLabel("Enabled", &window)};
    constexpr std::array<std::pair<QPalette::ColorRole, QPalette::ColorRole>, 3> pairs{{
        {QPalette::Text, QPalette::Base},
        {QPalette::ButtonText, QPalette::Button},
        {QPalette::WindowText, QPalette::Window},
    }};
    for (QWidget* control : controls) {
        SetMuted(*control, true, "not read from the controller yet");
        // A copy, so the colours measured below are those of the muted state.
        const QPalette shown = control->palette();
        for (const auto& [textRole, backgroundRole] : pairs) {
            SCOPED_TRACE(testing::Message()
                         << control->metaObject()->className() << " role " << textRole);
            const QColor background = window.palette().color(QPalette::Active, backgroundRole);
            const QColor muted = shown.color(QPalette::Active, textRole);
            const QColor ordinary = window.palette().color(QPalette::Active, textRole);
            const QColor disabled = window.palette().color(QPalette::Disabled, textRole);
            EXPECT_GE(ContrastRatio(muted, background), kReadableContrast);
            // A window that loses activation draws from the Inactive group, so muting only the
            // Active one would not be enough.
            EXPECT_GE(ContrastRatio(shown.color(QPalette::Inactive, textRole), background),
                      kReadableContrast);
            EXPECT_NE(muted, ordinary) << "still set apart from a confirmed value";
            // In the light theme, disabled text 0xbe on a white base has a ratio of about 1.86, so
            // the muted text must reach at least 2.86 there.
            EXPECT_GE(ContrastRatio(muted, background) - ContrastRatio(disabled, background), 1.0)
                << "a tentative value does not look like a disabled control";
        }
        EXPECT_TRUE(control->font().italic());
        // Disabled while still muted, to show that the muted colour does not leak into the
        // Disabled group.
        control->setEnabled(false);
        EXPECT_EQ(control->palette().color(QPalette::Disabled, QPalette::ButtonText),
                  window.palette().color(QPalette::Disabled, QPalette::ButtonText))
            << "a disabled control keeps the disabled look";

        SetMuted(*control, false);
        // The control is still disabled here, so the Active group is named explicitly instead of
        // relying on the current one.
        EXPECT_EQ(control->palette().color(QPalette::Active, QPalette::Text),
                  window.palette().color(QPalette::Active, QPalette::Text));
        EXPECT_FALSE(control->font().italic());
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, MutedLook, ::testing::ValuesIn(kThemes),
                         [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
}  // namespace fancfg::platform
