#pragma once

#include <string>
#include <variant>

#include "config_file/config_lines.h"
#include "journal/entry.h"

namespace fancfg::cli {

// A configuration file as fancfg-cli takes it in: its lines, and its absolute path with the
// SHA-256 of its bytes for the journal.
struct InputFile {
    config_file::ConfigFileLines lines;
    journal::SourceFile source;
};

// Why a file could not be taken in: "FILE: ...". `aboutItsLines`: it was read, and a line is not
// a number (the first is named).
struct InputProblem {
    std::string text;
    bool aboutItsLines = false;
};

// Reads the file. What its values may be is checked by the caller.
std::variant<InputFile, InputProblem> ReadInputFile(const std::string& path);

}  // namespace fancfg::cli
