/*
 * Reads a configuration file's numbers from a descriptor in fixed-size chunks and reports how far
 * it got. ReadConfigFile opens and checks the file, each failed check returning early, then runs
 * the shared loop with a hasher. ReadConfigLines runs the same loop without one, on a descriptor
 * the caller has opened.
 */
#include "config_file/config_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <span>
#include <string_view>

#include "config_file/config_extension.h"
#include "config_file/config_parser.h"
#include "config_file/posix_io.h"
#include "config_file/sha256.h"

namespace fancfg::config_file {
namespace {

constexpr std::size_t kReadChunk = 4096;

// Reads the lines; with a hasher, reads on to the end of the input and hashes every byte.
ReadResult ReadLines(int fd, Sha256* hasher) {
    ConfigFileParser parser;
    std::array<char, kReadChunk> buffer{};
    ReadResult result{ReadOutcome::Loaded, {}, {}, {}, {}};
    // Without a hasher the loop ends with the last wanted line; with one it runs on until the
    // input ends or a read fails.
    while (!parser.Complete() || hasher != nullptr) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) {
                // A signal came before any data was read, so the read is tried again.
                continue;
            }
            result.outcome = ReadOutcome::ReadFailed;
            result.status = {FileErrorCause::Generic, errno};
            break;
        }
        if (got == 0) {
            // Only a true end of input closes an unfinished last line; after a failed read it
            // stays uncounted.
            parser.Finish();
            break;
        }
        const std::string_view piece(buffer.data(), static_cast<std::size_t>(got));
        if (!parser.Complete()) {
            parser.Feed(piece);
        }
        if (hasher != nullptr) {
            hasher->Add(std::as_bytes(std::span(piece)));
        }
    }
    result.lines = parser.Lines();
    result.linesNotWholeNumbers = parser.LinesNotWholeNumbers();
    // Loaded with a hasher means the loop reached the end of input, so the digest covers the whole
    // file.
    if (hasher != nullptr && result.outcome == ReadOutcome::Loaded) {
        result.sha256 = hasher->Hex();
    }
    return result;
}

}  // namespace

ReadResult ReadConfigLines(int fd) {
    return ReadLines(fd, nullptr);
}

ReadResult ReadConfigFile(const std::filesystem::path& path) {
    // Non-blocking so that opening a pipe without a writer returns at once; the type check
    // below refuses it.
    const UniqueFd file(OpenPath(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!file.Valid()) {
        return {ReadOutcome::OpenFailed, {}, OpenFailure(path, errno), {}, {}};
    }
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0) {
        return {ReadOutcome::OpenFailed, {}, OpenFailure(path, errno), {}, {}};
    }
    if (S_ISDIR(info.st_mode)) {
        // Opening a directory for reading can succeed, so its error number is supplied by hand.
        return {ReadOutcome::OpenFailed, {}, OpenFailure(path, EISDIR), {}, {}};
    }
    if (!S_ISREG(info.st_mode)) {
        return {ReadOutcome::OpenFailed, {}, {FileErrorCause::InvalidFile, 0}, {}, {}};
    }
    if (!HasConfigExtension(posix::TextOf(path))) {
        return {ReadOutcome::WrongExtension, {}, {}, {}, {}};
    }
    Sha256 hasher;
    return ReadLines(file.Get(), &hasher);
}

}  // namespace fancfg::config_file
