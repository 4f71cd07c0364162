// The file dialogs start in the folder last used, kept in the user's settings, else in the
// documents folder, else in the home folder; never in the working directory. Real settings
// files and folders in a scratch home, and Qt's own file dialog driven as a user would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>

#include "platform/file_dialogs.h"
#include "platform/recent_folder.h"

namespace fancfg::platform::testing {
namespace {

// A home of its own for the test: settings, documents and the environment that names them,
// all put back afterwards.
class ScratchHome : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        savedHome_ = qgetenv("HOME");
        savedConfig_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", home_.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home_.path() + "/.config").toUtf8());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           home_.path() + "/.config");
        ASSERT_NE(QDir::currentPath(), home_.path());
    }
    void TearDown() override {
        qputenv("HOME", savedHome_);
        if (savedConfig_.isEmpty()) {
            qunsetenv("XDG_CONFIG_HOME");
        } else {
            qputenv("XDG_CONFIG_HOME", savedConfig_);
        }
    }

    QString MakeFolder(const QString& name) const {
        const QString path = home_.path() + "/" + name;
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }

    QTemporaryDir home_;
    QByteArray savedHome_;
    QByteArray savedConfig_;
};

TEST_F(ScratchHome, StartsInTheFolderLastUsedElseDocumentsElseHome) {
    EXPECT_EQ(RecentFolder().StartFolder(), QDir::homePath());
    EXPECT_EQ(QDir::homePath(), home_.path());

    const QString documents = MakeFolder("Documents");
    EXPECT_EQ(RecentFolder().StartFolder(), documents);

    const QString projects = MakeFolder("projects/fans");
    RecentFolder().Remember(projects + "/cooler.QMT");
    EXPECT_EQ(RecentFolder().StartFolder(), projects);  // kept across instances, as across runs
    EXPECT_TRUE(QFile::exists(home_.path() + "/.config/fancfg/fancfg.conf"));

    // A folder that is gone since is no place to start.
    ASSERT_TRUE(QDir(projects).removeRecursively());
    EXPECT_EQ(RecentFolder().StartFolder(), documents);
}

// Runs `act` on the file dialog as soon as it is shown.
void OnceTheDialogIsUp(const std::function<void(QFileDialog&)>& act) {
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(*dialog);
    });
}

TEST_F(ScratchHome, QtFileDialogsStartWhereTheLastChoiceWasMade) {
    const QString documents = MakeFolder("Documents");
    const QString saved = MakeFolder("saved");
    QtFileDialogs dialogs;

    QString startedIn;
    OnceTheDialogIsUp([&](QFileDialog& dialog) {
        startedIn = dialog.directory().absolutePath();
        dialog.selectFile(saved + "/fan.QMT");
        static_cast<QDialog&>(dialog).accept();  // as the dialog's own button does
    });
    const std::optional<std::string> chosen =
        dialogs.ChooseSaveFile(nullptr, "CONFIG", "QMT", "untitled");
    EXPECT_EQ(startedIn, documents);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, (saved + "/fan.QMT").toStdString());

    QFile file(saved + "/fan.QMT");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    OnceTheDialogIsUp([&](QFileDialog& dialog) {
        startedIn = dialog.directory().absolutePath();
        dialog.reject();
    });
    EXPECT_FALSE(dialogs.ChooseOpenFile(nullptr, "CONFIG", "QMT").has_value());
    EXPECT_EQ(startedIn, saved);
}

}  // namespace
}  // namespace fancfg::platform::testing
