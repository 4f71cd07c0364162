#pragma once

#include <string_view>

namespace fancfg::config_file {

inline constexpr std::string_view kConfigExtension = "QMT";

// Said when a file is to be saved under a name without the extension, which is refused: a
// refusal nobody hears looks like a save.
inline constexpr std::string_view kNotSavedWithoutExtension =
    "Configuration files end in .QMT; nothing was saved.";

// True when the characters after the last dot of the path's file name (never of a directory)
// are exactly "QMT", compared byte for byte: "a.qmt", "a.QMT.bak", "a" and "dir.QMT/a" do not
// qualify.
bool HasConfigExtension(std::string_view path);

}  // namespace fancfg::config_file
