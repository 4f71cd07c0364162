/*
 * Recognises Qt's own options by looking their names up in a fixed table, which also tells whether
 * an option takes a value. The command-line parser uses this to decide how many arguments to pass
 * on, and main uses it to see whether a platform was chosen. Both go through the same splitting of
 * dashes, name and "=value".
 */
#include "app/toolkit_options.h"

#include <algorithm>
#include <array>

namespace fancfg::app {
namespace {

struct Known {
    std::string_view name;
    bool takesValue;
};

// The options QGuiApplication, QApplication and the X11 platform take for themselves.
constexpr std::array kToolkitOptions{
    Known{"platform", true},
    Known{"platformpluginpath", true},
    Known{"platformtheme", true},
    Known{"plugin", true},
    Known{"qwindowgeometry", true},
    Known{"qwindowicon", true},
    Known{"qwindowtitle", true},
    Known{"style", true},
    Known{"stylesheet", true},
    Known{"session", true},
    Known{"display", true},
    Known{"geometry", true},
    Known{"name", true},
    Known{"title", true},
    Known{"visual", true},
    Known{"reverse", false},
    Known{"widgetcount", false},
    Known{"nograb", false},
    Known{"dograb", false},
    Known{"sync", false},
};

// "-style", "--style", "-style=x" -> ("style", has "=x").
std::pair<std::string_view, bool> NameOf(std::string_view arg) {
    // Two dashes are tested first because "--style" also starts with one, and removing only that
    // would leave "-style", which is not in the table.
    if (arg.starts_with("--")) {
        arg.remove_prefix(2);
    } else if (arg.starts_with("-")) {
        arg.remove_prefix(1);
    } else {
        return {{}, false};
    }
    const auto equals = arg.find('=');
    // Without '=', find gives npos and substr returns the whole name. The name is a view into arg,
    // so it lasts only as long as arg's characters.
    return {arg.substr(0, equals), equals != std::string_view::npos};
}

}  // namespace

std::optional<std::size_t> ToolkitOption::Length(std::span<const std::string_view> args) {
    if (args.empty()) {
        return std::nullopt;
    }
    const auto [name, hasValue] = NameOf(args[0]);
    // Compared through a copy: clang before 16 cannot capture a structured binding.
    const auto known = std::find_if(kToolkitOptions.begin(), kToolkitOptions.end(),
                                    [wanted = name](const Known& k) { return k.name == wanted; });
    if (name.empty() || known == kToolkitOptions.end()) {
        return std::nullopt;
    }
    if (!known->takesValue) {
        // A flag takes no value, so "-reverse" is one argument and "-reverse=1" is refused.
        return hasValue ? std::nullopt : std::optional<std::size_t>(1);
    }
    if (hasValue) {
        return 1;
    }
    return args.size() > 1 ? std::optional<std::size_t>(2) : std::nullopt;
}

bool ToolkitOption::NamesPlatform(const std::vector<std::string>& toolkitArgs) {
    // Compares the whole name, so "-platformtheme" does not count, nor does a value without a
    // dash, such as the second argument of "-title platform".
    return std::any_of(toolkitArgs.begin(), toolkitArgs.end(),
                       [](const std::string& arg) { return NameOf(arg).first == "platform"; });
}

}  // namespace fancfg::app
