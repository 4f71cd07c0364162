#pragma once
// What the panel tells about configuration files beyond the file actions' own messages: the
// question before loading lines that are not whole numbers, and the file named in the caption.

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace fancfg::panel {

// The file dialogs for configuration files offer one choice, shown as "CONFIG (*.QMT)": the
// name, then the pattern the file dialogs build from the suffix.
inline constexpr std::string_view kConfigFilterName = "CONFIG";
inline constexpr std::string_view kConfigSuffix = "QMT";

// "Line 3 of fan.QMT is not a whole number; ... Load anyway?" naming every line (numbered
// from 1) that the file's name `file` holds in that form.
std::string NotWholeNumbersQuestion(const std::filesystem::path& file,
                                    std::span<const std::size_t> lines);

// The window caption followed by the name (not the folder) of the file last opened or saved.
// Asked before Save As writes rows the controller has not reported (a list emptied by a Get All
// whose reply never came): `rows` names them.
std::string UnreadRowsQuestion(std::string_view rows);

std::string CaptionWithFile(std::string_view caption, const std::filesystem::path& file);

// Open File refusing a file with a value outside its list: "fan.QMT cannot be loaded: line 3
// (AnalogSelection) is 7, ...". Nothing of it is loaded.
std::string FileRefusedText(const std::filesystem::path& file, std::string_view why);
// Load into Panel refusing a journal record that names no item of some list.
std::string RecordRefusedText(std::string_view why);
// Asked before a short file loads: "The file gives 5 of 11 lines. Keep the controller's values
// for the others?"
std::string ShortFileQuestion(std::size_t linesGiven);
// Asked before Set All writes a record from the journal onto a controller it was not read from.
std::string OtherUnitQuestion(std::string_view entryAdapter, std::string_view unitAdapter);

}  // namespace fancfg::panel
