/*
 * Builds the wording of the panel's questions, refusals and caption from values the caller passes
 * in. The functions keep no state and show nothing themselves: the caller puts up the text and
 * acts on the answer. Paths are cut to their last component.
 */
#include "panel_core/file_notices.h"

#include "config_file/config_lines.h"

namespace fancfg::panel {
namespace {

// "3", "3 and 5", "1, 2 and 5".
std::string LineList(std::span<const std::size_t> lines) {
    std::string list;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            // With 1, 2 and 5, i = 1 adds ", " and i = 2, the last, adds " and "; a single number
            // gets no separator.
            list += i + 1 == lines.size() ? " and " : ", ";
        }
        list += std::to_string(lines[i]);
    }
    return list;
}

}  // namespace

// Expects at least one line number, since an empty span would read as a plural with no numbers;
// ChooseConfigFile asks only when there are some.
std::string NotWholeNumbersQuestion(const std::filesystem::path& file,
                                    std::span<const std::size_t> lines) {
    const std::string name = file.filename().string();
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

// Callers pass the template's caption, not the current title, so file names don't pile up.
std::string CaptionWithFile(std::string_view caption, const std::filesystem::path& file) {
    return std::string(caption) + " - " + file.filename().string();
}

std::string FileRefusedText(const std::filesystem::path& file, std::string_view why) {
    return file.filename().string() + " cannot be loaded: " + std::string(why) +
           ". Nothing was loaded.";
}

// The reason follows "its" here but a colon in FileRefusedText, so it must be a phrase without a
// final period that fits both.
std::string RecordRefusedText(std::string_view why) {
    return "This journal entry's record cannot be loaded: as a configuration file, its " +
           std::string(why) + ". Nothing was loaded.";
}

std::string ShortFileQuestion(std::size_t linesGiven) {
    return "The file gives " + std::to_string(linesGiven) + " of " +
           std::to_string(config_file::kLineCount) +
           " lines. Keep the controller's values for the others?";
}

std::string OtherUnitQuestion(std::string_view entryAdapter, std::string_view unitAdapter) {
    return "The configuration loaded from the journal was read through " +
           std::string(entryAdapter) + ", and the controller now connected is on " +
           std::string(unitAdapter) +
           ". Write it to this controller with Set All? Its reserved "
           "bytes stay its own.";
}

}  // namespace fancfg::panel
