/*
 * Refuses a path with the wrong extension, then formats the values in memory and hands the
 * finished text to the atomic writer, whose status decides the outcome.
 */
#include "config_file/config_writer.h"

#include "config_file/config_extension.h"
#include "config_file/config_format.h"
#include "posix/path_calls.h"

namespace fancfg::config_file {

SaveResult SaveConfigFile(const std::filesystem::path& path, const ConfigFileValues& values,
                          FileOps& ops) {
    if (!HasConfigExtension(posix::TextOf(path))) {
        return {SaveOutcome::WrongExtension, {}};
    }
    const FileStatus status = WriteConfigFileAtomically(path, FormatConfigFile(values), ops);
    return {status.Ok() ? SaveOutcome::Saved : SaveOutcome::Failed, status};
}

// Runs the save with a default FileOps that lives for this call only.
SaveResult SaveConfigFile(const std::filesystem::path& path, const ConfigFileValues& values) {
    FileOps ops;
    return SaveConfigFile(path, values, ops);
}

}  // namespace fancfg::config_file
