// Widgets need one QApplication for the whole test run, on the main thread.
#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QTemporaryFile>

namespace {

// The offscreen platform's own screen is smaller than the panel; a desktop-sized one leaves room
// to maximise it.
constexpr char kDesktopScreen[] = R"({
  "screens": [{"name": "desktop", "x": 0, "y": 0, "width": 1920, "height": 1080,
               "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1.0}]
})";

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryFile screenConfig;
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen") {
        if (screenConfig.open() && screenConfig.write(kDesktopScreen) > 0 && screenConfig.flush()) {
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screenConfig.fileName().toUtf8());
        } else {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    }
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
