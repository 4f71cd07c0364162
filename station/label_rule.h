#pragma once
// What a unit's label may be: what a barcode scanner types, and, with --label-pattern, what the
// line's labels look like.

#include <optional>
#include <regex>
#include <string>
#include <string_view>

namespace fancfg::station {

inline constexpr std::size_t kLongestLabel = 64;

// A pattern the whole label must match; nothing for none.
struct LabelPattern {
    std::string text;  // as given
    std::optional<std::regex> regex;
};

// The pattern as given; an error in words when it is not a regular expression.
std::optional<std::string> CompileLabelPattern(std::string_view text, LabelPattern& pattern);

// Why a label cannot be taken, in words; nothing when it can.
std::optional<std::string> LabelProblem(std::string_view label, const LabelPattern& pattern);

}  // namespace fancfg::station
