#pragma once

#include <filesystem>

#include "config_file/atomic_write.h"
#include "config_file/config_lines.h"
#include "config_file/file_error.h"

namespace fancfg::config_file {

enum class SaveOutcome {
    Saved,
    WrongExtension,  // the name lacks the "QMT" extension: nothing was created or changed
    Failed,          // report status.cause; the old file, if any, is unchanged
};

struct SaveResult {
    SaveOutcome outcome = SaveOutcome::Failed;
    FileStatus status;
};

// Saves the kLineCount line values (see SavedLineValue) to `path`, atomically. The extension is
// checked first, so a name without "QMT" leaves the disk untouched.
SaveResult SaveConfigFile(const std::filesystem::path& path, const ConfigFileValues& values,
                          FileOps& ops);
SaveResult SaveConfigFile(const std::filesystem::path& path, const ConfigFileValues& values);

}  // namespace fancfg::config_file
