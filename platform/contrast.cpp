/*
 * Lays the background on white and the foreground on the result, then compares the luminance of
 * the two opaque colours.
 */
#include "platform/contrast.h"

#include <algorithm>
#include <cmath>

namespace fancfg::platform {
namespace {

double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(const QColor& color) {
    return 0.2126 * Linear(color.redF()) + 0.7152 * Linear(color.greenF()) +
           0.0722 * Linear(color.blueF());
}

}  // namespace

// Black at alpha 0.5 over white gives 0 * 0.5 + 1 * 0.5 = 0.5 per channel; the result is opaque.
QColor Composite(const QColor& color, const QColor& background) {
    const double alpha = color.alphaF();
    const auto mix = [alpha](double over, double under) {
        return over * alpha + under * (1 - alpha);
    };
    return QColor::fromRgbF(static_cast<float>(mix(color.redF(), background.redF())),
                            static_cast<float>(mix(color.greenF(), background.greenF())),
                            static_cast<float>(mix(color.blueF(), background.blueF())));
}

double ContrastRatio(const QColor& foreground, const QColor& background) {
    const QColor under = Composite(background, Qt::white);
    const double a = RelativeLuminance(Composite(foreground, under));
    const double b = RelativeLuminance(under);
    // Lighter over darker keeps the ratio at 1 or more; black on white gives 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

}  // namespace fancfg::platform
