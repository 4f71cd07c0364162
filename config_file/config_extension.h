#pragma once

#include <string_view>

namespace fancfg::config_file {

inline constexpr std::string_view kConfigExtension = "QMT";

// True when the characters after the last dot of the path's file name (never of a directory)
// are exactly "QMT", compared byte for byte: "a.qmt", "a.QMT.bak", "a" and "dir.QMT/a" do not
// qualify.
bool HasConfigExtension(std::string_view path);

}  // namespace fancfg::config_file
