// The sunken frame of a result text keeps its shades when its row is switched off, in a dark
// palette whose disabled frame colours are a light grey, as some desktops' dark themes hand Qt.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QRect>
#include <QWidget>
#include <string>

#include "platform/control_widgets.h"

namespace fancfg::platform {
namespace {

QPalette DarkWithLightDisabledFrames() {
    QPalette palette(QColor(0x32, 0x32, 0x32), QColor(0x32, 0x32, 0x32));
    palette.setColor(QPalette::Active, QPalette::Dark, QColor(0x21, 0x21, 0x21));
    palette.setColor(QPalette::Inactive, QPalette::Dark, QColor(0x21, 0x21, 0x21));
    palette.setColor(QPalette::Disabled, QPalette::Dark, QColor(0xbe, 0xbe, 0xbe));
    palette.setColor(QPalette::Disabled, QPalette::Shadow, QColor(0xbe, 0xbe, 0xbe));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x82, 0x82, 0x82));
    return palette;
}

// A result box as the template has them, 60 by 12 dialog units.
constexpr panel_core::ControlSpec kResult{.id = 1,
                              .kind = panel_core::ControlKind::TextCentredBordered,
                              .caption = "",
                              .items = {},
                              .x = 0,
                              .y = 0,
                              .cx = 60,
                              .cy = 12,
                              .visible = true,
                              .enabled = true,
                              .widening = panel_core::Widening::Stays,
                              .member = "m_result"};

// The colour of the frame's top left corner, where a sunken frame draws its dark shade.
std::string FrameCorner(QWidget& control) {
    return control.grab().toImage().pixelColor(0, 0).name().toStdString();
}

TEST(ResultFrame, ADisabledResultKeepsTheFrameShadesOfAnEnabledOne) {
    QWidget window;
    window.setPalette(DarkWithLightDisabledFrames());
    QWidget* result = CreateControl(kResult, &window, QRect(0, 0, 120, 24));
    result->resize(120, 24);
    const std::string enabledFrame = FrameCorner(*result);
    EXPECT_EQ(enabledFrame, "#212121");

    result->setEnabled(false);
    EXPECT_EQ(FrameCorner(*result), enabledFrame) << "no light box around a switched-off result";
    EXPECT_EQ(result->palette().color(QPalette::Disabled, QPalette::WindowText),
              QColor(0x82, 0x82, 0x82))
        << "its text still looks disabled";

    // A palette set later (a tentative look, a theme change) is followed, shades included.
    QPalette lighter = DarkWithLightDisabledFrames();
    lighter.setColor(QPalette::Active, QPalette::Dark, QColor(0x10, 0x10, 0x10));
    window.setPalette(lighter);
    EXPECT_EQ(FrameCorner(*result), "#101010");
}

}  // namespace
}  // namespace fancfg::platform
