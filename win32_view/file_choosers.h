#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "panel_core/file_choosers.h"
#include "win32_view/recent_folder.h"

namespace fancfg::win32_view {

// The panel core's file choosers on Win32: the system's Open and Save As dialogs, owned by the
// panel's window, showing "NAME (*.SUFFIX)" files and starting in the recent folder, which the
// folder of the file chosen becomes. Paths come back in UTF-8.
class Win32FileChoosers final : public panel_core::FileChoosers {
  public:
    explicit Win32FileChoosers(HWND owner, RecentFolder recent = RecentFolder())
        : owner_(owner), recent_(std::move(recent)) {}

    std::optional<std::string> ChooseOpenFile(std::string_view filterName,
                                              std::string_view suffix) override;
    std::optional<std::string> ChooseSaveFile(std::string_view filterName, std::string_view suffix,
                                              std::string_view initialName) override;

  private:
    HWND owner_;
    RecentFolder recent_;
};

// "CONFIG (*.QMT)", then "*.QMT", each ended by a null, the list by another.
std::wstring FileFilter(std::string_view filterName, std::string_view suffix);

}  // namespace fancfg::win32_view
