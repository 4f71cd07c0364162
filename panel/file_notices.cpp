/*
 * Builds the wording of two questions and of the window caption as plain strings; showing them and
 * acting on the answer is left to the caller.
 */
#include "panel/file_notices.h"

namespace fancfg::panel {
namespace {

// "3", "3 and 5", "1, 2 and 5".
std::string LineList(std::span<const std::size_t> lines) {
    std::string list;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            // The separator depends on whether this number is the last: for 1, 2, 5 the 2 follows
            // ", " and the 5 follows " and ", while a lone number gets neither.
            list += i + 1 == lines.size() ? " and " : ", ";
        }
        list += std::to_string(lines[i]);
    }
    return list;
}

}  // namespace

std::string NotWholeNumbersQuestion(const std::filesystem::path& file,
                                    std::span<const std::size_t> lines) {
    const std::string name = file.filename().string();
    // Expects at least one line number: an empty span takes the plural wording with no number in
    // it.
    const bool one = lines.size() == 1;
    return std::string(one ? "Line " : "Lines ") + LineList(lines) + " of " + name +
           (one ? " is not a whole number; it would load as the number it starts with, or as 0."
                : " are not whole numbers; they would load as the number each starts with, or "
                  "as 0.") +
           "\n\nLoad anyway?";
}

std::string UnreadRowsQuestion(std::string_view rows) {
    return "The controller has not reported " + std::string(rows) +
           ". Save the values last read or loaded for them?";
}

std::string CaptionWithFile(std::string_view caption, const std::filesystem::path& file) {
    return std::string(caption) + " - " + file.filename().string();
}

}  // namespace fancfg::panel
