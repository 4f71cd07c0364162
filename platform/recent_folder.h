#pragma once

#include <QString>
#include <memory>

class QSettings;

namespace fancfg::platform {

// The folder a file dialog starts in: the folder of the file last chosen in one, kept in the
// user's settings (QSettings in the platform's usual place, ~/.config/fancfg/fancfg.conf on
// Linux) while that folder still exists; else the user's documents folder; else the home folder.
// Never the working directory, which for a program started from a menu is wherever the desktop
// happened to be.
class RecentFolder {
  public:
    RecentFolder();
    ~RecentFolder();
    RecentFolder(const RecentFolder&) = delete;
    RecentFolder& operator=(const RecentFolder&) = delete;

    QString StartFolder() const;
    // Keeps the folder of a file the user chose (opened or saved), for the next dialog.
    void Remember(const QString& chosenFile);

  private:
    std::unique_ptr<QSettings> settings_;
};

}  // namespace fancfg::platform
