/*
 * Opens a configuration file, refuses unsuitable ones and streams the content into a
 * ConfigFileParser chunk by chunk. ReadConfigFile does the opening and the checks, then lends its
 * descriptor to ReadConfigLines, which does not close it. Reading starts at the descriptor's
 * current position.
 */
#include "config_file/config_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string_view>

#include "config_file/config_extension.h"
#include "config_file/config_parser.h"
#include "config_file/posix_io.h"

namespace fancfg::config_file {
namespace {

constexpr std::size_t kReadChunk = 4096;

}  // namespace

ReadResult ReadConfigLines(int fd) {
    ConfigFileParser parser;
    std::array<char, kReadChunk> buffer{};
    ReadResult result{ReadOutcome::Loaded, {}, {}, {}};
    while (!parser.Complete()) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0) {
            // A signal interrupted the call before any byte arrived, so the read is tried again.
            if (errno == EINTR) {
                continue;
            }
            result.outcome = ReadOutcome::ReadFailed;
            result.status = {FileErrorCause::Generic, errno};
            break;
        }
        if (got == 0) {
            parser.Finish();
            break;
        }
        // The count Feed returns can be ignored: it falls short only once the parser is complete,
        // which ends the loop.
        parser.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    }
    // Also reached after a failed read: finished lines are kept, but a half-read one is dropped
    // because Finish was not called.
    result.lines = parser.Lines();
    result.linesNotWholeNumbers = parser.LinesNotWholeNumbers();
    return result;
}

ReadResult ReadConfigFile(const std::filesystem::path& path) {
    // Non-blocking so that opening a pipe without a writer returns at once; the type check
    // below refuses it.
    const UniqueFd file(OpenPath(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!file.Valid()) {
        return {ReadOutcome::OpenFailed, {}, OpenFailure(path, errno), {}};
    }
    struct stat info {};
    // Asking the descriptor rather than the path ties the type checks to the very file that will
    // be read.
    if (::fstat(file.Get(), &info) != 0) {
        return {ReadOutcome::OpenFailed, {}, OpenFailure(path, errno), {}};
    }
    if (S_ISDIR(info.st_mode)) {
        return {ReadOutcome::OpenFailed, {}, OpenFailure(path, EISDIR), {}};
    }
    if (!S_ISREG(info.st_mode)) {
        return {ReadOutcome::OpenFailed, {}, {FileErrorCause::InvalidFile, 0}, {}};
    }
    if (!HasConfigExtension(path.string())) {
        return {ReadOutcome::WrongExtension, {}, {}, {}};
    }
    return ReadConfigLines(file.Get());
}

}  // namespace fancfg::config_file
