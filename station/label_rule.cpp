/*
 * Compiles the line's label pattern once and holds each scanned label against it.
 * CompileLabelPattern fills a LabelPattern, which LabelProblem reads after its own checks of
 * length, control characters and blanks.
 */
#include "station/label_rule.h"

namespace fancfg::station {

std::optional<std::string> CompileLabelPattern(std::string_view text, LabelPattern& pattern) {
    // Cleared first, so that an empty or refused text leaves no regex and LabelProblem skips the
    // pattern check.
    pattern = {};
    if (text.empty()) {
        return std::nullopt;
    }
    try {
        pattern.regex.emplace(std::string(text), std::regex::ECMAScript);
    } catch (const std::regex_error& e) {
        return "--label-pattern: '" + std::string(text) + "' is not a regular expression (" +
               e.what() + ")";
    }
    pattern.text = std::string(text);
    return std::nullopt;
}

std::optional<std::string> LabelProblem(std::string_view label, const LabelPattern& pattern) {
    if (label.empty()) {
        return "no label was scanned";
    }
    if (label.size() > kLongestLabel) {
        return "a label has at most " + std::to_string(kLongestLabel) + " characters, this one " +
               std::to_string(label.size());
    }
    for (const char c : label) {
        // Unsigned, since a UTF-8 byte such as 0xC3 may be negative as a char and would count as
        // below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            return std::string("the label holds a control character");
        }
    }
    if (label.front() == ' ' || label.back() == ' ') {
        return std::string("the label begins or ends with a blank");
    }
    if (pattern.regex && !std::regex_match(label.begin(), label.end(), *pattern.regex)) {
        return "the label does not match the line's pattern " + pattern.text;
    }
    return std::nullopt;
}

}  // namespace fancfg::station
