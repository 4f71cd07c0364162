#include "platform/application_icon.h"

#include <QString>
#include <array>

// Resources compiled into a static library are registered only when something refers to them.
static void RegisterResources() {
    Q_INIT_RESOURCE(fancfg);
}

namespace fancfg::platform {
namespace {

void EnsureResources() {
    static const bool registered = [] {
        RegisterResources();
        return true;
    }();
    (void)registered;
}

}  // namespace

QIcon ApplicationIcon() {
    EnsureResources();
    QIcon icon;
    for (const int size : std::array{48, 32, 16}) {
        icon.addFile(QStringLiteral(":/fancfg/icon-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

QPixmap BannerPixmap() {
    return QPixmap::fromImage(BannerImage());
}

QImage BannerImage() {
    EnsureResources();
    return QImage(QStringLiteral(":/fancfg/banner.png"));
}

}  // namespace fancfg::platform
