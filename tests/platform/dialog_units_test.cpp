#include "platform/dialog_units.h"

#include <gtest/gtest.h>

#include <QFontDatabase>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace fancfg::platform {
namespace {

// Every size tried in turn, from the smallest up, until the height is twice the wanted one: the
// answer the shortened search must give.
int NearestPixelSizeTryingEverySize(const std::function<BaseUnits(int)>& measure, double wantX,
                                    double wantY) {
    int best = 0;
    double bestDistance = std::numeric_limits<double>::max();
    for (int size = kSmallestPixelSize; size <= kLargestPixelSize; ++size) {
        const BaseUnits base = measure(size);
        const double distance = std::abs(base.x - wantX) + std::abs(base.y - wantY);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = size;
        }
        if (base.y > 2 * wantY) {
            break;
        }
    }
    return best;
}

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

// Fonts whose units grow with the size at different rates, with steps where two sizes share their
// units, and wanted units between, on and beyond what any size gives.
TEST(DialogUnits, NearestPixelSizeFindsWhatTryingEverySizeFinds) {
    struct Font {
        const char* name;
        double widthPerPixel;
        double heightPerPixel;
        int plateauFrom;  // this size and the next share their units; 0: none
    };
    const std::vector<Font> fonts{
        {"narrow", 0.45, 1.10, 0}, {"usual", 0.55, 1.17, 0},    {"wide", 0.70, 1.25, 0},
        {"tall", 0.50, 1.45, 0},   {"stepped", 0.55, 1.17, 11}, {"stepped low", 0.55, 1.17, 6},
        {"coarse", 0.34, 0.60, 0},
    };
    for (const Font& font : fonts) {
        const auto measure = [&font](int size) {
            const int shown =
                font.plateauFrom != 0 && size == font.plateauFrom + 1 ? size - 1 : size;
            return BaseUnits{static_cast<int>(std::lround(shown * font.widthPerPixel)),
                             static_cast<int>(std::lround(shown * font.heightPerPixel))};
        };
        for (const double scale : {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 8.0}) {
            for (const double skew : {0.8, 1.0, 1.2}) {
                const double wantX = kClassicBaseUnits.x * scale * skew;
                const double wantY = kClassicBaseUnits.y * scale;
                EXPECT_EQ(NearestPixelSize(measure, wantX, wantY),
                          NearestPixelSizeTryingEverySize(measure, wantX, wantY))
                    << font.name << " at " << wantX << " x " << wantY;
            }
        }
    }
}

// The desktop's font at the resolutions screens have: the same size as trying every size, from a
// handful of sizes measured (each measured size loads a font engine at start-up).
TEST(DialogUnits, NearestPixelSizeMeasuresFewSizesOfTheDesktopFont) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    const auto measure = [&font](int size) {
        font.setPixelSize(size);
        return MeasureBaseUnits(font);
    };
    for (const double dpi : {72.0, 96.0, 120.0, 144.0, 192.0, 288.0}) {
        const double wantX = kClassicBaseUnits.x * dpi / 96.0;
        const double wantY = kClassicBaseUnits.y * dpi / 96.0;
        std::set<int> sizes;
        const int found = NearestPixelSize(
            [&](int size) {
                sizes.insert(size);
                return measure(size);
            },
            wantX, wantY);
        EXPECT_EQ(found, NearestPixelSizeTryingEverySize(measure, wantX, wantY)) << dpi;
        EXPECT_LE(sizes.size(), 8u) << dpi;
        EXPECT_EQ(DialogFont(dpi).pixelSize(), found) << dpi;
    }
}

}  // namespace
}  // namespace fancfg::platform
