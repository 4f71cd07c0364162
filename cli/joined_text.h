#pragma once
// Texts put together at compile time, for the tables of constant texts (the usage's) that must
// say a number the program knows elsewhere, such as how many lines a configuration file has.

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace fancfg::cli {

namespace detail {

constexpr std::size_t DigitCount(std::size_t number) {
    std::size_t digits = 1;
    while (number >= 10) {
        number /= 10;
        ++digits;
    }
    return digits;
}

template <std::size_t kNumber>
inline constexpr auto kDigits = [] {
    std::array<char, DigitCount(kNumber)> digits{};
    std::size_t rest = kNumber;
    for (auto at = digits.rbegin(); at != digits.rend(); ++at) {
        *at = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    return digits;
}();

template <const std::string_view&... kPieces>
inline constexpr auto kJoined = [] {
    std::array<char, (kPieces.size() + ... + 0)> text{};
    auto at = text.begin();
    ((at = std::copy(kPieces.begin(), kPieces.end(), at)), ...);
    return text;
}();

}  // namespace detail

// A number in decimal digits ("11").
template <std::size_t kNumber>
inline constexpr std::string_view kDecimal{detail::kDigits<kNumber>.data(),
                                           detail::kDigits<kNumber>.size()};

// The pieces one after the other, as one text of static storage.
template <const std::string_view&... kPieces>
inline constexpr std::string_view kJoinedText{detail::kJoined<kPieces...>.data(),
                                              detail::kJoined<kPieces...>.size()};

}  // namespace fancfg::cli
