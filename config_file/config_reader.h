#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>

#include "config_file/config_lines.h"
#include "config_file/file_error.h"

namespace fancfg::config_file {

enum class ReadOutcome {
    Loaded,          // every line the file holds (up to eleven) was read
    OpenFailed,      // nothing was read; report status.cause
    WrongExtension,  // the file opened but its name lacks the "QMT" extension; nothing was read
    ReadFailed,      // reading stopped part way; lines holds what was read before; report cause 1
};

struct ReadResult {
    ReadOutcome outcome = ReadOutcome::OpenFailed;
    ConfigFileLines lines;
    FileStatus status;
    // The first line read (0-based) that is not a plain number (ConfigFileParser).
    std::optional<std::size_t> firstLineNotANumber;
};

// Opens a configuration file, checks its extension and reads its first eleven lines, in that
// order, so that a file that cannot be opened reports its cause whatever its name. Only regular
// files are read: a directory is refused as access denied, a device, pipe or socket as an invalid
// file (they could block or never end). Reading stops after the eleventh line and holds no line
// text, so a file of any size or content costs a fixed amount of memory.
ReadResult ReadConfigFile(const std::filesystem::path& path);

// Reads the lines from an open descriptor up to the end of the eleventh line or of the input.
// outcome is Loaded or ReadFailed.
ReadResult ReadConfigLines(int fd);

}  // namespace fancfg::config_file
