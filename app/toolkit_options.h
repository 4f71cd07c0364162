#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fancfg::app {

// Qt's own command-line options (-style, -platform, -stylesheet, -reverse ...), which fancfg
// hands to the toolkit as every Qt application accepts them. Qt also takes them with two
// dashes and as -name=value.
struct ToolkitOption {
    // How many arguments args[0] and what follows make up: 1 or 2; nothing when args[0] is no
    // toolkit option or lacks its value.
    static std::optional<std::size_t> Length(std::span<const std::string_view> args);
    // Whether the toolkit arguments choose a platform themselves (-platform offscreen).
    static bool NamesPlatform(const std::vector<std::string>& toolkitArgs);
};

}  // namespace fancfg::app
