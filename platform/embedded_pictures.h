#pragma once
// The program's pictures as decoded pixels compiled into it (made at build time from the PNG
// files in resources/ by fancfg-embed-picture): showing them costs no decoding at start-up.

#include <QImage>

namespace fancfg::platform {

struct EmbeddedPicture {
    int width;
    int height;
    qsizetype bytesPerLine;
    QImage::Format format;
    const uchar* pixels;
};

extern const EmbeddedPicture kBannerPicture;
extern const EmbeddedPicture kIcon16Picture;
extern const EmbeddedPicture kIcon32Picture;
extern const EmbeddedPicture kIcon48Picture;

// The picture as an image over the compiled-in pixels, without copying them (writing to it
// copies them first).
inline QImage ImageOf(const EmbeddedPicture& picture) {
    return QImage(picture.pixels, picture.width, picture.height, picture.bytesPerLine,
                  picture.format);
}

}  // namespace fancfg::platform
