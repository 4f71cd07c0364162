#pragma once
// Dialog units as the dialog templates count them: a horizontal unit is a quarter of the font's
// average letter width, a vertical unit an eighth of its height. The font is the desktop's own
// sans font at the size whose units come closest to those of the classic 8-point dialog font at
// the screen's resolution, so that a template keeps its proportions.

#include <QFont>
#include <QRect>
#include <functional>

namespace fancfg::platform {

// Pixels per 4 horizontal and per 8 vertical dialog units.
struct BaseUnits {
    int x = 0;
    int y = 0;
    friend bool operator==(const BaseUnits&, const BaseUnits&) = default;
};

// The base units of the classic dialog font at 96 dots per inch.
inline constexpr BaseUnits kClassicBaseUnits{6, 13};

// a * b / c rounded to the nearest integer, halves away from zero, without intermediate overflow.
int MulDiv(int a, int b, int c);

// Base units of a font: x from the width of "A".."Z" and "a".."z", y from its height.
BaseUnits MeasureBaseUnits(const QFont& font);

// Pixel sizes tried for the dialog font; far beyond any screen's needs on both ends.
inline constexpr int kSmallestPixelSize = 6;
inline constexpr int kLargestPixelSize = 96;

// Of the pixel sizes kSmallestPixelSize..kLargestPixelSize, the one whose base units (as
// `measure` gives them) come nearest (wantX, wantY), the distance being the sum of the two
// differences; the smallest of equally near ones. Measures only the few sizes around the answer.
int NearestPixelSize(const std::function<BaseUnits(int)>& measure, double wantX, double wantY);

// The desktop's sans font at the pixel size whose base units are nearest the classic ones scaled
// to `logicalDpi`.
QFont DialogFont(double logicalDpi);

int UnitsToPixelsX(int units, BaseUnits base);
int UnitsToPixelsY(int units, BaseUnits base);
// The inverse: exact for every pixel value that a whole number of units produced.
int PixelsToUnitsX(int pixels, BaseUnits base);
int PixelsToUnitsY(int pixels, BaseUnits base);

// Each of position and size converted on its own, as dialog templates are laid out.
QRect UnitsToPixels(const QRect& units, BaseUnits base);
QRect PixelsToUnits(const QRect& pixels, BaseUnits base);

}  // namespace fancfg::platform
