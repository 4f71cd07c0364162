#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace fancfg::config_file::detail {

// A digest's bytes as lower-case hex digits, the form sha256sum prints.
inline std::string DigestHex(std::span<const std::uint8_t> digest) {
    static constexpr std::string_view kDigits = "0123456789abcdef";
    std::string text;
    text.reserve(digest.size() * 2);
    for (const std::uint8_t byte : digest) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0f];
    }
    return text;
}

inline constexpr std::size_t kSha256Size = 32;

}  // namespace fancfg::config_file::detail
