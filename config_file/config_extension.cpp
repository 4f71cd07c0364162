/*
 * Finds a path's extension by cutting at the last slash, then at the last dot.
 */
#include "config_file/config_extension.h"

namespace fancfg::config_file {

bool HasConfigExtension(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    // Without the npos test, dot + 1 would wrap to 0 and a file named just "QMT" would qualify.
    return dot != std::string_view::npos && name.substr(dot + 1) == kConfigExtension;
}

}  // namespace fancfg::config_file
