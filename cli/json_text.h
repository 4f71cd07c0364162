#pragma once
// fancfg-cli's machine-readable output: objects keep their keys in the order they are put in,
// as the scripts that read them have seen them so far, and print on one line.

#include <nlohmann/json.hpp>

#include <string>

namespace fancfg::cli {

using Json = nlohmann::ordered_json;

// The value on one line, ending in a newline. Bytes that are not UTF-8 (a device's description,
// say) come out as U+FFFD rather than make the line unreadable.
inline std::string JsonLine(const Json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
}

// A text, or null when it is empty.
inline Json TextOrNull(const std::string& text) {
    return text.empty() ? Json(nullptr) : Json(text);
}

}  // namespace fancfg::cli
