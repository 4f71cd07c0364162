/*
 * Turns a file's lines into their meaning or into the text that says why they are refused; a
 * refused value is reported ahead of a shortage of lines.
 */
#include "cli/file_check.h"

namespace fancfg::cli {

std::variant<config_file::FileMeaning, std::string> CheckFileLines(
    const config_file::ConfigFileLines& lines, bool partial) {
    const config_file::Meaning meaning = config_file::MeaningOf(lines);
    if (const auto* refused = std::get_if<config_file::LineRefusal>(&meaning)) {
        return refused->text;
    }
    const auto& given = std::get<config_file::FileMeaning>(meaning);
    if (given.Short() && !partial) {
        return "the file has " + std::to_string(given.linesPresent) + " of " +
               std::to_string(config_file::kLineCount) +
               " lines (--partial keeps the unit's values for the lines a file lacks)";
    }
    // `given` refers into the local `meaning`, so returning it copies the values out.
    return given;
}

}  // namespace fancfg::cli
