#pragma once
// The program's pictures, compiled in: the application icon (48, 32 and 16 pixels) and
// the banner of the panel's picture control (808 x 110 pixels).

#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace fancfg::platform {

inline constexpr QSize kBannerSize{808, 110};

QIcon ApplicationIcon();
QPixmap BannerPixmap();
// The banner decoded, on any thread.
QImage BannerImage();

}  // namespace fancfg::platform
