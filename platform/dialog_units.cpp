#include "platform/dialog_units.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QString>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace fancfg::platform {
namespace {

constexpr int kUnitsPerBaseX = 4;
constexpr int kUnitsPerBaseY = 8;
constexpr double kReferenceDpi = 96.0;

// Pixel sizes tried for the dialog font; far beyond any screen's needs on both ends.
constexpr int kSmallestPixelSize = 6;
constexpr int kLargestPixelSize = 96;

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

QFont DialogFont(double logicalDpi) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    const double scale = (logicalDpi > 0 ? logicalDpi : kReferenceDpi) / kReferenceDpi;
    const double wantX = kClassicBaseUnits.x * scale;
    const double wantY = kClassicBaseUnits.y * scale;

    int bestSize = 0;
    double bestDistance = std::numeric_limits<double>::max();
    for (int size = kSmallestPixelSize; size <= kLargestPixelSize; ++size) {
        font.setPixelSize(size);
        const BaseUnits base = MeasureBaseUnits(font);
        const double distance = std::abs(base.x - wantX) + std::abs(base.y - wantY);
        if (distance < bestDistance) {
            bestDistance = distance;
            bestSize = size;
        }
        if (base.y > 2 * wantY) {
            break;  // only larger from here on
        }
    }
    font.setPixelSize(bestSize);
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
