/*
 * Chooses where a file dialog starts by trying folders in order of preference, and stores the
 * folder of each chosen file in the user's settings for later calls and later runs.
 */
#include "platform/recent_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace fancfg::platform {
namespace {

constexpr auto kOrganisation = "fancfg";
constexpr auto kApplication = "fancfg";
constexpr auto kFolderKey = "files/lastFolder";

bool IsFolder(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

}  // namespace

RecentFolder::RecentFolder()
    : settings_(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                            kOrganisation, kApplication)) {}

// Defined here because unique_ptr needs the complete QSettings type to delete it, and the header
// only declares it.
RecentFolder::~RecentFolder() = default;

QString RecentFolder::StartFolder() const {
    const QString remembered = settings_->value(kFolderKey).toString();
    if (IsFolder(remembered)) {
        return remembered;
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (IsFolder(documents)) {
        return documents;
    }
    return QDir::homePath();
}

void RecentFolder::Remember(const QString& chosenFile) {
    // For /home/u/logs/a.csv this is /home/u/logs; the file itself need not exist.
    const QString folder = QFileInfo(chosenFile).absolutePath();
    if (!IsFolder(folder)) {
        return;
    }
    settings_->setValue(kFolderKey, folder);
    settings_->sync();
}

}  // namespace fancfg::platform
