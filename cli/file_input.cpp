/*
 * Loads a configuration file and returns either its lines with an absolute path and hash, or a
 * problem text that begins with the path as the caller gave it.
 */
#include "cli/file_input.h"

#include <filesystem>
#include <system_error>

#include "config_file/config_extension.h"
#include "config_file/config_reader.h"
#include "config_file/file_error.h"
#include "posix/path_calls.h"

namespace fancfg::cli {

std::variant<InputFile, InputProblem> ReadInputFile(const std::string& path) {
    const auto read = config_file::ReadConfigFile(posix::PathOf(path));
    switch (read.outcome) {
        case config_file::ReadOutcome::OpenFailed:
        case config_file::ReadOutcome::ReadFailed: {
            return InputProblem{path + ": " + config_file::FileErrorLine(read.status, path)};
        }
        case config_file::ReadOutcome::WrongExtension:
            return InputProblem{path + ": " + std::string(config_file::kErrorOpeningFile) +
                                ": a configuration file's name ends in ." +
                                std::string(config_file::kConfigExtension)};
        case config_file::ReadOutcome::Loaded:
            break;
    }
    // Only the first line in the list is named, however many are bad. The trailing true sets this
    // problem apart from the failures above, which leave that member at its default.
    if (!read.linesNotWholeNumbers.empty()) {
        return InputProblem{path + ": line " + std::to_string(read.linesNotWholeNumbers.front()) +
                                " is not a number",
                            true};
    }
    // The journal names the file wherever the tool was started from.
    std::error_code noPath;
    // With an error_code, a failure here does not throw, and the path is then kept as given.
    // Normalizing works on the text alone: started from /srv/x, ../fans becomes /srv/fans, and
    // symbolic links are not resolved.
    const std::filesystem::path absolute = std::filesystem::absolute(posix::PathOf(path), noPath);
    return InputFile{read.lines,
                     {noPath ? path : posix::TextOf(absolute.lexically_normal()), read.sha256}};
}

}  // namespace fancfg::cli
