#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "config_file/config_lines.h"
#include "config_file/file_error.h"

namespace fancfg::config_file {

enum class ReadOutcome {
    Loaded,          // every line the file holds (up to kLineCount) was read
    OpenFailed,      // nothing was read; report status.cause
    WrongExtension,  // the file opened but its name lacks the "QMT" extension; nothing was read
    ReadFailed,      // reading stopped part way; lines holds what was read before; report cause 1
};

struct ReadResult {
    ReadOutcome outcome = ReadOutcome::OpenFailed;
    ConfigFileLines lines;
    FileStatus status;
    // The lines read (numbered from 1) that are not whole numbers: they load by the leading-number
    // rule, but whoever loads them should ask first.
    std::vector<std::size_t> linesNotWholeNumbers;
    // ReadConfigFile: the SHA-256 of all the file's bytes (not only its kLineCount lines), as 64
    // hex digits, so that a journal entry names exactly what was written or compared; empty
    // when the file was not read to its end.
    std::string sha256;
};

// Opens a configuration file, checks its extension and reads its first kLineCount lines, in that
// order, so that a file that cannot be opened reports its cause whatever its name. Only regular
// files are read: a directory is refused as access denied, a device, pipe or socket as an invalid
// file (they could block or never end). The lines are taken up to the last one and no line text
// is held; the rest of the file is only hashed, so a file of any size or content costs a fixed
// amount of memory.
ReadResult ReadConfigFile(const std::filesystem::path& path);

// Reads the lines from an open descriptor up to the end of the last line or of the input.
// outcome is Loaded or ReadFailed.
ReadResult ReadConfigLines(int fd);

}  // namespace fancfg::config_file
