#pragma once

#include <array>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

#include "cli/port_lookup.h"
#include "cli/unit_job.h"
#include "posix/unique_fd.h"

namespace fancfg::cli {

struct OutputOptions {
    bool json = false;   // one JSON object per unit and line
    bool quiet = false;  // no progress and no notes
};

// Writes each unit's result as it finishes, and the progress of the units still running. Called
// from the units' threads.
class Reporter {
  public:
    // Progress goes to `err`: one line kept up to date when it is a terminal, plain lines when
    // it is not.
    Reporter(std::FILE* out, std::FILE* err, OutputOptions options, std::size_t units,
             bool errIsTerminal);

    void Progress(const ResolvedPort& port, std::string_view step);
    void Finished(const ResolvedPort& port, const Job& job, const UnitReport& report);
    // A problem of the run itself, on `err`, even when quiet.
    void Warn(std::string_view text);
    // Once every unit has finished: "8 units: 7 ok, 1 port-error", on `out` (on `err` with
    // --json, whose `out` holds only the units' objects).
    void Summary();

  private:
    void ClearProgressLine();

    std::mutex mutex_;
    std::FILE* out_;
    std::FILE* err_;
    OutputOptions options_;
    std::size_t units_;
    std::size_t finished_ = 0;
    std::array<std::size_t, kOutcomeCount> outcomes_{};
    bool live_;
    bool progressShown_ = false;
};

// The results file: one CSV row per unit and subcommand, appended, with a header when the file
// is new. Rows are whole lines written at once, so that several runs may share a file.
class ResultsFile {
  public:
    // Opens (creating) the file for appending; an error text when that fails.
    std::string Open(const std::string& path);
    bool IsOpen() const { return fd_.Valid(); }
    // Why the row could not be written whole (a full disk, say); empty when it was.
    std::string Append(const ResolvedPort& port, const Job& job, const UnitReport& report);

  private:
    std::mutex mutex_;
    posix::UniqueFd fd_;
};

// A unit's differences in words, "; " between them: "StartRunTime: expected 1.0s, found 0.5s".
std::string DifferencesText(const Job& job, const UnitReport& report);

// A text as a JSON string, quotes included (nlohmann-json's escapes).
std::string JsonString(std::string_view text);
// A field for a CSV row, quoted when it must be.
std::string CsvField(std::string_view text);

}  // namespace fancfg::cli
