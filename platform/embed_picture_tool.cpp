// Build step: decodes a picture and writes it as a C++ source file that defines one
// EmbeddedPicture (platform/embedded_pictures.h) holding its pixels exactly as Qt decodes them.
//
//   fancfg-embed-picture INPUT.png VARIABLE OUTPUT.cpp

#include <QImage>
#include <QImageReader>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: fancfg-embed-picture INPUT.png VARIABLE OUTPUT.cpp\n", stderr);
        return 2;
    }
    QImageReader reader(QString::fromLocal8Bit(argv[1]), "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.isNull()) {
        std::fprintf(stderr, "fancfg-embed-picture: %s: %s\n", argv[1],
                     reader.errorString().toLocal8Bit().constData());
        return 1;
    }
    const std::string variable = argv[2];
    std::ofstream out(argv[3], std::ios::trunc);
    // The file's name only, so that the source is the same wherever the tree is built.
    out << "// Made by fancfg-embed-picture from "
        << std::filesystem::path(argv[1]).filename().string() << "; do not edit.\n"
        << "#include \"platform/embedded_pictures.h\"\n\n"
        << "namespace fancfg::platform {\nnamespace {\n\n"
        << "alignas(16) constexpr uchar kPixels[] = {";
    const uchar* bytes = image.constBits();
    const qsizetype count = image.sizeInBytes();
    for (qsizetype i = 0; i < count; ++i) {
        out << (i % 24 == 0 ? "\n    " : " ") << static_cast<unsigned>(bytes[i]) << ',';
    }
    out << "\n};\n\n}  // namespace\n\n"
        << "extern const EmbeddedPicture " << variable << "{" << image.width() << ", "
        << image.height() << ", " << image.bytesPerLine() << ", static_cast<QImage::Format>("
        << static_cast<int>(image.format()) << "), kPixels};\n\n"
        << "}  // namespace fancfg::platform\n";
    out.close();
    if (!out) {
        std::fprintf(stderr, "fancfg-embed-picture: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
