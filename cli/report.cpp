/*
 * Turns the report of a finished unit into a JSON line, a block of text or a CSV row, and writes
 * it out while other units are still running. Reporter serves the two streams and ResultsFile the
 * CSV file, each with a mutex of its own. Both build a unit's text before they lock, so that
 * threads wait only for the writing itself. On a terminal the progress line has no newline, so
 * whatever is printed next has to erase it first.
 */
#include "cli/report.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

#include "cli/json_text.h"
#include "posix/path_calls.h"

namespace fancfg::cli {
namespace {

// The columns stand in the order in which ResultsFile::Append joins its fields, so a change to one
// needs the same change in the other. A file that already has content keeps the header it has.
constexpr std::string_view kCsvHeader =
    "time,port,by_id,adapter_serial,firmware,subcommand,file,result,differences,reason,"
    "fingerprint\n";

// How a difference names its two values: diff sets a file beside a unit; the others say what
// was asked for and what was found.
struct DifferenceWords {
    std::string_view expected;  // in text, before the value
    std::string_view actual;
    std::string_view expectedKey;  // in JSON
    std::string_view actualKey;
};

DifferenceWords WordsFor(const Job& job) {
    if (job.subcommand == Subcommand::Diff) {
        return {"file ", "unit ", "file", "unit"};
    }
    return {"expected ", "found ", "expected", "actual"};
}

std::string DifferenceText(const DifferenceWords& words, const Difference& d) {
    return d.parameter + ": " + std::string(words.expected) + d.expected + ", " +
           std::string(words.actual) + d.actual;
}


// Whole seconds in UTC. gmtime_r fills the caller's own struct, which matters because units'
// threads get here at the same time.
std::string UtcNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text.data();
}

// The keys fingerprint, problem and parameters are there only when the report has something for
// them, while differences and notes are there even when empty. Quiet has no say here: notes stay
// in the JSON.
std::string JsonReport(const ResolvedPort& port, const Job& job, const UnitReport& report) {
    Json j{{"time", UtcNow()},
           {"port", port.given},
           {"device", port.device},
           {"by_id", port.byIdName},
           {"adapter_serial", port.adapterSerial},
           {"subcommand", SubcommandName(job.subcommand)},
           {"file", job.file},
           {"result", OutcomeName(report.outcome)},
           {"firmware", report.firmware}};
    if (!report.fingerprint.empty()) {
        j["fingerprint"] = report.fingerprint;
    }
    if (!report.problem.empty()) {
        j["problem"] = report.problem;
    }
    if (!report.values.empty()) {
        // This reference into j is done with before the next key is added, so nothing here depends
        // on whether an insertion moves the members already there.
        Json& parameters = j["parameters"] = Json::object();
        for (const auto& v : report.values) {
            parameters[v.parameter] = {{"text", v.text}, {"value", v.value}};
        }
    }
    Json& differences = j["differences"] = Json::array();
    const DifferenceWords words = WordsFor(job);
    for (const auto& d : report.differences) {
        differences.push_back({{"parameter", d.parameter},
                               {std::string(words.expectedKey), d.expected},
                               {std::string(words.actualKey), d.actual}});
    }
    j["notes"] = report.notes;
    return JsonLine(j);
}

std::string TextReport(const ResolvedPort& port, const Job& job, const UnitReport& report,
                       bool quiet) {
    std::string t = port.given + ": " + std::string(OutcomeName(report.outcome));
    if (!report.firmware.empty()) {
        t += " (firmware " + report.firmware + ")";
    }
    if (!report.problem.empty()) {
        t += ": " + report.problem;
    }
    t += '\n';
    for (const auto& v : report.values) {
        t += "  " + v.parameter + ": " + v.text + '\n';
    }
    for (const auto& d : report.differences) {
        t += "  " + DifferenceText(WordsFor(job), d) + '\n';
    }
    if (!report.fingerprint.empty()) {
        t += "  fingerprint: " + report.fingerprint + '\n';
    }
    if (!quiet) {
        for (const auto& note : report.notes) {
            t += "  note: " + note + '\n';
        }
    }
    return t;
}

}  // namespace

std::string DifferencesText(const Job& job, const UnitReport& report) {
    std::string text;
    for (const auto& d : report.differences) {
        if (!text.empty()) {
            text += "; ";
        }
        text += DifferenceText(WordsFor(job), d);
    }
    return text;
}

std::string JsonString(std::string_view text) {
    // JsonLine ends its text with a newline, which has to go before the string can be set inside
    // other text.
    std::string line = JsonLine(Json(text));
    line.pop_back();
    return line;
}

// Only a comma, a quote or a line break calls for quoting, and a quote inside is doubled: 5" fan,
// left becomes "5"" fan, left". Empty text stays an empty, unquoted field.
std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(text);
    }
    std::string field = "\"";
    for (const char c : text) {
        field += c;
        if (c == '"') {
            field += '"';
        }
    }
    return field + "\"";
}

Reporter::Reporter(std::FILE* out, std::FILE* err, OutputOptions options, std::size_t units,
                   bool errIsTerminal)
    : out_(out), err_(err), options_(options), units_(units), live_(errIsTerminal) {}

// The caller holds mutex_. The escape returns to the first column and erases to the end of the
// line. The flush comes before the caller's own output, so that the order holds when out_ and err_
// are the same terminal. When err_ is not a terminal, progressShown_ stays false and no escape is
// written.
void Reporter::ClearProgressLine() {
    if (progressShown_) {
        std::fputs("\r\033[K", err_);
        std::fflush(err_);
        progressShown_ = false;
    }
}

void Reporter::Progress(const ResolvedPort& port, std::string_view step) {
    if (options_.quiet) {
        return;
    }
    std::lock_guard lock(mutex_);
    if (live_) {
        // A string_view need not end in a null, so the precision passes its length. The line is
        // redrawn in place, and units_ serves only as the total shown.
        std::fprintf(err_, "\r\033[K[%zu/%zu done] %s: %.*s", finished_, units_,
                     port.given.c_str(), static_cast<int>(step.size()), step.data());
        progressShown_ = true;
    } else {
        std::fprintf(err_, "%s: %.*s\n", port.given.c_str(), static_cast<int>(step.size()),
                     step.data());
    }
    std::fflush(err_);
}

void Reporter::Finished(const ResolvedPort& port, const Job& job, const UnitReport& report) {
    const std::string text = options_.json ? JsonReport(port, job, report)
                                           : TextReport(port, job, report, options_.quiet);
    std::lock_guard lock(mutex_);
    ++finished_;
    // Indexing by the enum's value needs the outcomes to run from 0 to kOutcomeCount - 1, which
    // Summary's cast back relies on too.
    ++outcomes_[static_cast<std::size_t>(report.outcome)];
    ClearProgressLine();
    std::fputs(text.c_str(), out_);
    std::fflush(out_);
}

std::string ResultsFile::Open(const std::string& path) {
    // O_APPEND makes each write land at the current end of the file, even when another run has
    // added rows in the meantime.
    fd_.Reset(posix::OpenPath(posix::PathOf(path),
                              O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666));
    if (!fd_.Valid()) {
        return path + ": " + std::strerror(errno);
    }
    struct stat info {};
    if (::fstat(fd_.Get(), &info) == 0 && info.st_size == 0) {
        if (::write(fd_.Get(), kCsvHeader.data(), kCsvHeader.size()) !=
            static_cast<ssize_t>(kCsvHeader.size())) {
            return path + ": " + std::strerror(errno);
        }
    }
    return {};
}

// The counts are read before the lock is taken, so call this only after the last Finished has
// returned.
void Reporter::Summary() {
    std::string text = std::to_string(finished_) + (finished_ == 1 ? " unit:" : " units:");
    // The first outcome follows the colon after a space and later ones follow a comma. Outcomes
    // that did not occur are left out.
    const char* separator = " ";
    for (std::size_t i = 0; i < kOutcomeCount; ++i) {
        if (outcomes_[i] != 0) {
            text += separator + std::to_string(outcomes_[i]) + " " +
                    std::string(OutcomeName(static_cast<Outcome>(i)));
            separator = ", ";
        }
    }
    std::lock_guard lock(mutex_);
    ClearProgressLine();
    std::fprintf(options_.json ? err_ : out_, "%s\n", text.c_str());
    std::fflush(options_.json ? err_ : out_);
}

void Reporter::Warn(std::string_view text) {
    std::lock_guard lock(mutex_);
    ClearProgressLine();
    std::fprintf(err_, "fancfg-cli: %.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(err_);
}

// Needs an earlier Open that succeeded. The reason column holds the problem or, when there is
// none, the text in retried.
std::string ResultsFile::Append(const ResolvedPort& port, const Job& job, const UnitReport& report) {
    const std::string row =
        CsvField(UtcNow()) + ',' + CsvField(port.given) + ',' + CsvField(port.byIdName) + ',' +
        CsvField(port.adapterSerial) + ',' + CsvField(report.firmware) + ',' +
        CsvField(SubcommandName(job.subcommand)) + ',' + CsvField(job.file) + ',' +
        CsvField(OutcomeName(report.outcome)) + ',' + CsvField(DifferencesText(job, report)) + ',' +
        CsvField(report.problem.empty() ? report.retried : report.problem) + ',' +
        CsvField(report.fingerprint) + '\n';
    // The lock keeps this run's threads apart. A row goes out in a single write, never in pieces
    // that another run's row could come between.
    std::lock_guard lock(mutex_);
    const ssize_t written = ::write(fd_.Get(), row.data(), row.size());
    if (written == static_cast<ssize_t>(row.size())) {
        return {};
    }
    return written < 0 ? std::strerror(errno) : "only part of it went in";
}

}  // namespace fancfg::cli
