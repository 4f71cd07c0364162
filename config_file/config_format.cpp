/*
 * Turns the eleven values into text that ParseConfigText reads back as the same numbers.
 */
#include "config_file/config_format.h"

#include <array>
#include <charconv>

namespace fancfg::config_file {

std::string FormatConfigFile(const ConfigFileValues& values) {
    std::string text;
    for (const int value : values) {
        std::array<char, 16> digits{};
        const auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
        (void)ec;  // an int always fits sixteen characters
        // to_chars adds no terminating zero, so the pointer it returns is what bounds the digits.
        text.append(digits.data(), end);
        text.append("\r\n");
    }
    return text;
}

}  // namespace fancfg::config_file
