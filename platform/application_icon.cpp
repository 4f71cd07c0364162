/*
 * Turns the embedded pictures into Qt images; the banner is decoded as a QImage, which, unlike a
 * QPixmap, can be used outside the user-interface thread.
 */
#include "platform/application_icon.h"

#include "platform/embedded_pictures.h"

namespace fancfg::platform {

QIcon ApplicationIcon() {
    QIcon icon;
    for (const EmbeddedPicture* picture : {&kIcon48Picture, &kIcon32Picture, &kIcon16Picture}) {
        icon.addPixmap(QPixmap::fromImage(ImageOf(*picture)));
    }
    return icon;
}

QPixmap BannerPixmap() {
    return QPixmap::fromImage(BannerImage());
}

QImage BannerImage() {
    return ImageOf(kBannerPicture);
}

}  // namespace fancfg::platform
