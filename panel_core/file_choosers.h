#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fancfg::panel_core {

// The file choosers of the configuration file actions, asked on behalf of the panel's window.
// A filter is a name and the suffix of the files it shows ("CONFIG", "QMT").
class FileChoosers {
  public:
    virtual ~FileChoosers() = default;
    // An existing file, or nothing when the user cancels.
    virtual std::optional<std::string> ChooseOpenFile(std::string_view filterName,
                                                      std::string_view suffix) = 0;
    // The chosen path (the suffix appended to a typed name without one; overwriting confirmed),
    // or nothing when the user cancels.
    virtual std::optional<std::string> ChooseSaveFile(std::string_view filterName,
                                                      std::string_view suffix,
                                                      std::string_view initialName) = 0;
};

}  // namespace fancfg::panel_core
