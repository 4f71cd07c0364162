#include "platform/dialog_units.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>

namespace fancfg::platform {
namespace {

constexpr int kUnitsPerBaseX = 4;
constexpr int kUnitsPerBaseY = 8;
constexpr double kReferenceDpi = 96.0;
// A sans font's line height for each pixel of its size, near enough for a first guess (DejaVu
// Sans 1.16, Liberation Sans 1.15, Noto Sans 1.36).
constexpr double kLineHeightPerPixel = 1.17;

int PixelsToUnits(int pixels, int base, int unitsPerBase) {
    if (base <= 0) {
        return 0;
    }
    const int guess = static_cast<int>(
        std::lround(static_cast<double>(pixels) * unitsPerBase / static_cast<double>(base)));
    // Rounding in both directions can make the nearest guess miss by one; prefer the value that
    // maps back exactly.
    for (const int candidate : {guess, guess - 1, guess + 1}) {
        if (MulDiv(candidate, base, unitsPerBase) == pixels) {
            return candidate;
        }
    }
    return guess;
}

}  // namespace

int MulDiv(int a, int b, int c) {
    if (c == 0) {
        return -1;  // the classic helper's answer for a zero divisor
    }
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    const std::int64_t divisor = c;
    const bool negative = (product < 0) != (divisor < 0);
    const std::int64_t magnitude =
        (std::llabs(product) + std::llabs(divisor) / 2) / std::llabs(divisor);
    const std::int64_t result = negative ? -magnitude : magnitude;
    if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min()) {
        return -1;
    }
    return static_cast<int>(result);
}

BaseUnits MeasureBaseUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    static const QString kLetters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const int width = metrics.horizontalAdvance(kLetters);
    return BaseUnits{(width / 26 + 1) / 2, metrics.height()};
}

int NearestPixelSize(const std::function<BaseUnits(int)>& measure, double wantX, double wantY) {
    // Every size measured costs a font engine of its own (tens of thousands of instructions at
    // start-up), so each is measured at most once.
    std::map<int, BaseUnits> measured;
    const auto at = [&](int size) {
        const auto found = measured.find(size);
        return found != measured.end() ? found->second
                                       : measured.emplace(size, measure(size)).first->second;
    };
    const auto distance = [&](int size) {
        const BaseUnits base = at(size);
        return std::abs(base.x - wantX) + std::abs(base.y - wantY);
    };
    const auto under = [&](int size) { return at(size).x <= wantX && at(size).y <= wantY; };
    const auto over = [&](int size) { return at(size).x >= wantX && at(size).y >= wantY; };

    // Base units never shrink as the size grows. So no size below one whose units are both at or
    // under the wanted ones comes nearer than it, nor any size above one whose units are both at
    // or over: only the sizes between such a pair need measuring. The search starts where a sans
    // font's line is as high as wanted; from there it walks to the pair.
    const int guess = std::clamp(static_cast<int>(std::lround(wantY / kLineHeightPerPixel)),
                                 kSmallestPixelSize, kLargestPixelSize);
    int low = guess;
    while (low > kSmallestPixelSize && !under(low)) {
        --low;
    }
    int high = guess;
    while (high < kLargestPixelSize && !over(high)) {
        ++high;
    }
    int best = low;
    for (int size = low + 1; size <= high; ++size) {
        if (distance(size) < distance(best)) {
            best = size;
        }
    }
    // Of sizes that come equally near, the smallest: below `low` only one with the same units.
    while (best == low && low > kSmallestPixelSize && at(low - 1) == at(low)) {
        best = --low;
    }
    return best;
}

QFont DialogFont(double logicalDpi) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    const double scale = (logicalDpi > 0 ? logicalDpi : kReferenceDpi) / kReferenceDpi;
    const int size = NearestPixelSize(
        [&font](int pixelSize) {
            font.setPixelSize(pixelSize);
            return MeasureBaseUnits(font);
        },
        kClassicBaseUnits.x * scale, kClassicBaseUnits.y * scale);
    font.setPixelSize(size);
    return font;
}

int UnitsToPixelsX(int units, BaseUnits base) {
    return MulDiv(units, base.x, kUnitsPerBaseX);
}
int UnitsToPixelsY(int units, BaseUnits base) {
    return MulDiv(units, base.y, kUnitsPerBaseY);
}

int PixelsToUnitsX(int pixels, BaseUnits base) {
    return PixelsToUnits(pixels, base.x, kUnitsPerBaseX);
}
int PixelsToUnitsY(int pixels, BaseUnits base) {
    return PixelsToUnits(pixels, base.y, kUnitsPerBaseY);
}

QRect UnitsToPixels(const QRect& units, BaseUnits base) {
    return QRect(UnitsToPixelsX(units.x(), base), UnitsToPixelsY(units.y(), base),
                 UnitsToPixelsX(units.width(), base), UnitsToPixelsY(units.height(), base));
}

QRect PixelsToUnits(const QRect& pixels, BaseUnits base) {
    return QRect(PixelsToUnitsX(pixels.x(), base), PixelsToUnitsY(pixels.y(), base),
                 PixelsToUnitsX(pixels.width(), base), PixelsToUnitsY(pixels.height(), base));
}

}  // namespace fancfg::platform
