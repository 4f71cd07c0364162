#pragma once

#include <QColor>

namespace fancfg::platform {

// The contrast ratio of two colours as the accessibility guidelines (WCAG 2) define it: from
// 1 (the same lightness) to 21 (black on white). Translucent colours count as laid on `under`.
double ContrastRatio(const QColor& foreground, const QColor& background);

// A translucent colour as it shows when laid on an opaque background.
QColor Composite(const QColor& color, const QColor& background);

// Text should keep at least this contrast with its background to be read easily.
inline constexpr double kReadableContrast = 4.5;

}  // namespace fancfg::platform
