#pragma once

#include <string>

namespace fancfg::win32_view {

// The folder a file dialog starts in: the folder of the file last chosen in one, kept in the
// user's registry (HKEY_CURRENT_USER\Software\fancfg\fancfg\files, value lastFolder, where the Qt
// view's settings go on Windows) while that folder still exists; else the user's documents
// folder; else the user's profile folder. Never the working directory, which for a program
// started from a menu is wherever the desktop happened to be.
class RecentFolder {
  public:
    // `key`: the registry key under HKEY_CURRENT_USER the folder is kept in.
    explicit RecentFolder(std::wstring key = kDefaultKey);

    std::wstring StartFolder() const;
    // Keeps the folder of a file the user chose (opened or saved), for the next dialog.
    void Remember(const std::wstring& chosenFile) const;

    static constexpr const wchar_t* kDefaultKey = L"Software\\fancfg\\fancfg\\files";

  private:
    std::wstring key_;
};

}  // namespace fancfg::win32_view
