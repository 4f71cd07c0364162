#include "cli/console.h"

namespace fancfg::cli {

void Print(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    // Seen at once wherever it goes, a buffered console on Windows included.
    std::fflush(stream);
}

void Complain(const CliStreams& streams, std::string_view text) {
    Print(streams.err, std::string(kProgram) + ": " + std::string(text) + "\n");
}

int Usage(const CliStreams& streams, std::string_view message) {
    Complain(streams, message);
    return static_cast<int>(ExitStatus::BadUsage);
}

}  // namespace fancfg::cli
