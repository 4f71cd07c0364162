#include "platform/dialog_units.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fancfg::platform {
namespace {

TEST(MulDiv, RoundsHalvesAwayFromZero) {
    struct Case {
        int a, b, c, expected;
    };
    for (const Case& c : {
             Case{3, 6, 4, 5},            // 4.5
             Case{1, 6, 4, 2},            // 1.5
             Case{-3, 6, 4, -5},          // -4.5
             Case{5, 13, 8, 8},           // 8.125
             Case{666, 6, 4, 999},        // 999
             Case{489, 13, 8, 795},       // 794.625
             Case{7, 1, 0, -1},           // no divisor
             Case{2000000000, 4, 2, -1},  // beyond int
         }) {
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
    }
}

TEST(DialogUnits, PixelsConvertBackToTheUnitsTheyCameFrom) {
    for (const BaseUnits base : {BaseUnits{6, 13}, BaseUnits{7, 13}, BaseUnits{7, 14},
                                 BaseUnits{9, 19}, BaseUnits{14, 26}}) {
        for (int units = -20; units <= 700; ++units) {
            ASSERT_EQ(PixelsToUnitsX(UnitsToPixelsX(units, base), base), units)
                << "x, base " << base.x;
            ASSERT_EQ(PixelsToUnitsY(UnitsToPixelsY(units, base), base), units)
                << "y, base " << base.y;
        }
    }
}

TEST(DialogUnits, RectanglesConvertEachValueOnItsOwn) {
    const BaseUnits base{6, 13};
    EXPECT_EQ(UnitsToPixels(QRect(479, 64, 50, 14), base), QRect(719, 104, 75, 23));
    EXPECT_EQ(PixelsToUnits(QRect(719, 104, 75, 23), base), QRect(479, 64, 50, 14));
}

// The dialog font keeps a template's proportions: its line height is that of the classic dialog
// font at the screen's resolution, and its letters are of about the same width.
TEST(DialogUnits, DialogFontComesCloseToTheClassicBaseUnits) {
    for (const double dpi : {96.0, 144.0, 192.0}) {
        const BaseUnits base = MeasureBaseUnits(DialogFont(dpi));
        const double scale = dpi / 96.0;
        EXPECT_LE(std::abs(base.y - kClassicBaseUnits.y * scale), 1.0 * scale) << dpi;
        EXPECT_LE(std::abs(base.x - kClassicBaseUnits.x * scale), 0.2 * kClassicBaseUnits.x * scale)
            << dpi;
    }
}

}  // namespace
}  // namespace fancfg::platform
