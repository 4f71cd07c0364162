#pragma once

#include <optional>
#include <string>

#include "config_file/config_lines.h"

namespace fancfg::cli {

// Why a file cannot be released as a recipe, naming the first such line: a recipe is a whole
// configuration, so every one of its lines must give a value of its list (a threshold
// line a threshold of the file's input mode); nothing when the file can be released.
std::optional<std::string> RecipeFileProblem(const config_file::ConfigFileLines& lines);

}  // namespace fancfg::cli
