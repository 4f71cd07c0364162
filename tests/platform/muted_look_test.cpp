// The tentative look of a value: readable against its background, and never to be taken for a
// disabled control, in a light and in a dark theme.
#include "platform/muted_look.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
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

struct ThemeColours {
    QColor window, windowText, base, text, button, buttonText, placeholder, disabledText, link;
};

QPalette PaletteOf(const ThemeColours& theme) {
    QPalette palette;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, theme.window);
        palette.setColor(group, QPalette::WindowText, theme.windowText);
        palette.setColor(group, QPalette::Base, theme.base);
        palette.setColor(group, QPalette::Text, theme.text);
        palette.setColor(group, QPalette::Button, theme.button);
        palette.setColor(group, QPalette::ButtonText, theme.buttonText);
        palette.setColor(group, QPalette::PlaceholderText, theme.placeholder);
        palette.setColor(group, QPalette::Link, theme.link);
    }
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, theme.disabledText);
    }
    return palette;
}

// Placeholder text as Qt 6 derives it (the text colour at half opacity), which alone gives about
// 4:1 on a light theme's base and 3.5:1 on a dark one's.
QPalette PlainLight() {
    return PaletteOf({QColor(0xef, 0xef, 0xef), Qt::black, Qt::white, Qt::black,
                      QColor(0xef, 0xef, 0xef), Qt::black, QColor(0, 0, 0, 128),
                      QColor(0xbe, 0xbe, 0xbe), Qt::blue});
}

QPalette PlainDark() {
    return PaletteOf({QColor(0x35, 0x35, 0x35), Qt::white, QColor(0x2a, 0x2a, 0x2a),
                      QColor(0xdd, 0xdd, 0xdd), QColor(0x35, 0x35, 0x35), Qt::white,
                      QColor(0xdd, 0xdd, 0xdd, 128), QColor(0x7f, 0x7f, 0x7f),
                      QColor(0x2a, 0x82, 0xda)});
}

// The palette a GTK desktop's dark theme hands Qt: grey disabled text close to where a muted
// value's grey would be, and a placeholder at half the text's opacity.
QPalette GtkDark() {
    return PaletteOf({QColor(0x32, 0x32, 0x32), QColor(0xf0, 0xf0, 0xf0), QColor(0x24, 0x24, 0x24),
                      QColor(0xf0, 0xf0, 0xf0), QColor(0x32, 0x32, 0x32), QColor(0xf0, 0xf0, 0xf0),
                      QColor(0xf0, 0xf0, 0xf0, 128), QColor(0x82, 0x82, 0x82),
                      QColor(0x30, 0x8c, 0xc6)});
}

// Fusion's own light palette, and the dark one Qt derives from a dark button and window colour
// (every other role computed by QPalette), as an application sets for a dark look.
QPalette FusionLight() {
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    return fusion->standardPalette();
}

QPalette FusionDark() {
    QPalette palette(QColor(0x3c, 0x3c, 0x3c), QColor(0x2d, 0x2d, 0x2d));
    palette.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    palette.setColor(QPalette::Link, QColor(0x3d, 0xae, 0xe9));
    return palette;
}

struct Theme {
    const char* name;
    QPalette (*make)();
};

const std::array kThemes{
    Theme{"Light", &PlainLight},      Theme{"Dark", &PlainDark},
    Theme{"GtkDark", &GtkDark},       Theme{"FusionLight", &FusionLight},
    Theme{"FusionDark", &FusionDark},
};

class MutedLook : public ::testing::TestWithParam<Theme> {};

TEST_P(MutedLook, IsReadableAndApartFromDisabledOnEveryBackground) {
    QWidget window;
    window.setPalette(GetParam().make());
    std::array<QWidget*, 3> controls{new QComboBox(&window), new QCheckBox("Inverted", &window),
                                     new QLabel("Enabled", &window)};
    constexpr std::array<std::pair<QPalette::ColorRole, QPalette::ColorRole>, 3> pairs{{
        {QPalette::Text, QPalette::Base},
        {QPalette::ButtonText, QPalette::Button},
        {QPalette::WindowText, QPalette::Window},
    }};
    for (QWidget* control : controls) {
        SetMuted(*control, true, "not read from the controller yet");
        const QPalette shown = control->palette();
        for (const auto& [textRole, backgroundRole] : pairs) {
            SCOPED_TRACE(testing::Message()
                         << control->metaObject()->className() << " role " << textRole);
            const QColor background = window.palette().color(QPalette::Active, backgroundRole);
            const QColor muted = shown.color(QPalette::Active, textRole);
            const QColor ordinary = window.palette().color(QPalette::Active, textRole);
            const QColor disabled = window.palette().color(QPalette::Disabled, textRole);
            EXPECT_GE(ContrastRatio(muted, background), kReadableContrast);
            EXPECT_GE(ContrastRatio(shown.color(QPalette::Inactive, textRole), background),
                      kReadableContrast);
            EXPECT_NE(muted, ordinary) << "still set apart from a confirmed value";
            EXPECT_GE(ContrastRatio(muted, background) - ContrastRatio(disabled, background), 1.0)
                << "a tentative value does not look like a disabled control";
            EXPECT_GE(ContrastRatio(muted, disabled), 1.5) << "nor like disabled text";
            EXPECT_GE(muted.hslSaturationF(), 0.1F) << "a hue of its own, not disabled grey";
            // A style paints a list's or a button's face in shades of the background.
            const QColor face = ContrastRatio(ordinary, background.lighter(140)) <
                                        ContrastRatio(ordinary, background.darker(115))
                                    ? background.lighter(140)
                                    : background.darker(115);
            EXPECT_GE(ContrastRatio(muted, face), kReadableContrast) << "on its painted face";
        }
        EXPECT_TRUE(control->font().italic());
        control->setEnabled(false);
        EXPECT_EQ(control->palette().color(QPalette::Disabled, QPalette::ButtonText),
                  window.palette().color(QPalette::Disabled, QPalette::ButtonText))
            << "a disabled control keeps the disabled look";

        SetMuted(*control, false);
        EXPECT_EQ(control->palette().color(QPalette::Active, QPalette::Text),
                  window.palette().color(QPalette::Active, QPalette::Text));
        EXPECT_FALSE(control->font().italic());
    }
}

// On a real list in Fusion with a dark palette set on the application, as a dark desktop has
// it: the value shown reads 4.5:1 on the list's base colour, and the list's own text colours
// are the tentative ones.
TEST(MutedLookOnFusion, AListInADarkPaletteReadsOnItsBase) {
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    for (const auto& theme : kThemes) {
        SCOPED_TRACE(theme.name);
        QWidget window;
        window.setStyle(fusion.get());
        window.setPalette(theme.make());
        auto* list = new QComboBox(&window);
        list->setStyle(fusion.get());
        list->addItem(QStringLiteral("Coolant Temp"));
        auto* edit = new QComboBox(&window);
        edit->setStyle(fusion.get());
        edit->setEditable(true);
        edit->setEditText(QStringLiteral("COM1"));
        for (QComboBox* box : {list, edit}) {
            SetMuted(*box, true, "not read from the controller yet");
            const QPalette shown = box->palette();
            for (const auto group : {QPalette::Active, QPalette::Inactive}) {
                const QColor base = shown.color(group, QPalette::Base);
                EXPECT_GE(ContrastRatio(shown.color(group, QPalette::Text), base),
                          kReadableContrast);
                EXPECT_GE(ContrastRatio(shown.color(group, QPalette::ButtonText),
                                        shown.color(group, QPalette::Button)),
                          kReadableContrast);
            }
            if (box->lineEdit() != nullptr) {
                EXPECT_EQ(box->lineEdit()->palette().color(QPalette::Active, QPalette::Text),
                          shown.color(QPalette::Active, QPalette::Text))
                    << "the edit field shows the muted value";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, MutedLook, ::testing::ValuesIn(kThemes),
                         [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
}  // namespace fancfg::platform
