/*
 * Turns the history arguments into one journal query and prints what comes back as tab-separated
 * lines, CSV or JSON lines, or checks the whole journal against its hash chain instead. RunHistory
 * settles the --since moment first, then opens the journal, then hands both to ShowHistory, which
 * passes --check on to CheckHistory. Listings and check results go to the output stream, while
 * failures and notices about spooled entries go to the error stream, so output piped elsewhere
 * holds nothing but results.
 */
#include "cli/history_command.h"

#include <optional>
#include <string>

#include "cli/console.h"
#include "cli/history_export.h"
#include "cli/journal_open.h"
#include "cli/json_text.h"
#include "cli/since_time.h"
#include "journal/entry_chain.h"
#include "journal/journal.h"
#include "protocol/record_words.h"

namespace fancfg::cli {
namespace {

// An absent record becomes JSON null, so each object keeps the same keys whether or not the entry
// holds that record.
Json RecordJson(const std::optional<protocol::ConfigRecord>& record) {
    return record ? Json(journal::RecordHex(*record)) : Json(nullptr);
}

// A record as history prints it: in words, or its hex with --raw.
std::string RecordText(const std::optional<protocol::ConfigRecord>& record, bool raw) {
    // The dash keeps the column in place, so a tab-separated line has the same number of fields
    // with or without a record.
    if (!record) {
        return "-";
    }
    return raw ? journal::RecordHex(*record) : protocol::RecordWords(*record);
}

// Stands in for an empty text in the tab-separated listing, where two tabs in a row would be easy
// to misread.
std::string OrDash(const std::string& text) {
    return text.empty() ? "-" : text;
}

// Entries in the spool are not in the journal's listing: history says how many there are.
void SayWhatWaitsForHistory(const journal::Journal& journal, const CliStreams& streams) {
    // The count covers the whole spool, whatever port, time or label the listing was narrowed to.
    if (const std::size_t spooled = journal.Spooled(); spooled > 0) {
        Print(streams.err, std::string(kProgram) + ": " + std::to_string(spooled) +
                               (spooled == 1 ? " entry waits" : " entries wait") + " in " +
                               journal.SpoolName() + ", not shown, until " + journal.Name() +
                               " can be written\n");
    }
}

// Every entry of the journal against its hash chain; the first entry changed or removed is named.
int CheckHistory(journal::Journal& journal, const CliStreams& streams) {
    std::string error;
    // The query is left empty because the chain is checked over the full list; a filtered one
    // would have gaps that are not removals.
    const auto entries = journal.List({}, error);
    // List tells of a failure through the error text, so this must be tested before the entries
    // are used: an empty list with no error is simply a journal without entries.
    if (!error.empty()) {
        Print(streams.err, std::string(kProgram) + ": cannot read the journal " + journal.Name() +
                               ": " + error + "\n");
        return static_cast<int>(ExitStatus::PortError);
    }
    const journal::ChainCheck check = journal::CheckChain(entries);
    // Added to both outcomes below. With beforeChain 3 it reads "; 3 older entries were made
    // before the journal kept a chain and cannot be checked"; with 0 it adds nothing.
    const std::string before =
        check.beforeChain == 0
            ? std::string()
            : "; " + std::to_string(check.beforeChain) +
                  " older entries were made before the journal kept a chain and cannot be checked";
    // A broken chain is a result of the check, so it goes to the output stream, and its own exit
    // status sets it apart from a journal that could not be read.
    if (!check.Intact()) {
        Print(streams.out, "journal " + journal.Name() + ": " + check.problem + " (" +
                               std::to_string(check.checked) + " entries before it are sound" +
                               before + ")\n");
        return static_cast<int>(ExitStatus::JournalBroken);
    }
    Print(streams.out, "journal " + journal.Name() + ": " + std::to_string(check.checked) +
                           " entries, none changed or removed" + before + "\n");
    return 0;
}

// since: the --since moment in the form the journal's times take, empty for all entries.
int ShowHistory(journal::Journal& journal, const Arguments& a, std::string since,
                const CliStreams& streams) {
    // Tested before the query is built, so --port, --since, the work order and the label do not
    // narrow a check.
    if (a.check) {
        return CheckHistory(journal, streams);
    }
    journal::Query query;
    // The query holds a single port, taken from the front of the list; with no --port the field is
    // left as it was built and the list may be empty, hence the test.
    if (!a.ports.empty()) {
        query.port = a.ports.front();
    }
    query.since = std::move(since);
    query.workOrder = a.workOrder;
    query.label = a.label;
    std::string error;
    const auto entries = journal.List(query, error);
    if (!error.empty()) {
        Print(streams.err, std::string(kProgram) + ": cannot read the journal " + journal.Name() +
                               ": " + error + "\n");
        // The spool is counted apart from the listing, so its notice is still given when the
        // journal itself cannot be read.
        SayWhatWaitsForHistory(journal, streams);
        return static_cast<int>(ExitStatus::PortError);
    }
    // With --csv the header is printed even when no entry matches, so an empty result is still a
    // table with named columns.
    std::string text = a.csv ? HistoryCsvHeader() : std::string();
    for (const auto& stored : entries) {
        const std::int64_t id = stored.id;
        const journal::Entry& e = stored.entry;
        // CSV is tested first and so wins if both formats are asked for. Neither CSV nor JSON
        // looks at --raw: both give records in hex, and JSON adds the words of the main record
        // beside it.
        if (a.csv) {
            text += HistoryCsvRow(id, e);
        } else if (a.json) {
            text += JsonLine(
                {{"id", id},
                 {"kind", journal::KindName(e.kind)},
                 {"time", e.when},
                 {"station", e.station},
                 {"user", e.user},
                 {"program", e.program + " " + e.version},
                 {"port", e.port},
                 {"by_id", e.adapter},
                 {"adapter_serial", e.usbSerial},
                 {"firmware", e.firmware},
                 {"record", RecordJson(e.record)},
                 {"sent", RecordJson(e.sent)},
                 {"read_back", RecordJson(e.readBack)},
                 {"record_words", e.record ? Json(protocol::RecordWords(*e.record)) : Json()},
                 {"result", e.result},
                 {"file", TextOrNull(e.file.name)},
                 {"file_sha256", TextOrNull(e.file.sha256)},
                 {"recipe", TextOrNull(e.unit.recipe)},
                 {"revision", TextOrNull(e.unit.revision)},
                 {"label", TextOrNull(e.unit.label)},
                 {"operator", TextOrNull(e.unit.operatorName)},
                 {"work_order", TextOrNull(e.unit.workOrder)},
                 {"fixture", TextOrNull(e.unit.fixture)},
                 {"fingerprint", TextOrNull(e.fingerprint)}});
        } else {
            // Eleven columns, in a fixed order. The record and the last three show a dash when
            // empty; the others are written as the entry holds them.
            text += std::to_string(id) + "\t" + std::string(journal::KindName(e.kind)) + "\t" +
                    e.when + "\t" + e.station + "\t" + e.port + "\t" + e.firmware + "\t" +
                    RecordText(e.record, a.raw) + "\t" + e.result + "\t" + OrDash(e.file.name) +
                    "\t" + OrDash(e.file.sha256) + "\t" + OrDash(e.fingerprint) + "\n";
        }
    }
    // The text is printed in one go after the loop, and the spool notice follows it.
    Print(streams.out, text);
    SayWhatWaitsForHistory(journal, streams);
    return 0;
}

}  // namespace

int RunHistory(const CommandContext& context) {
    const Arguments& a = context.arguments;
    const CliStreams& streams = context.streams;
    // Entries' times are compared as times: the moment asked for takes their form.
    std::string since;
    if (!a.since.empty()) {
        // Parsed before the journal is opened, so a mistyped time is refused without reaching for
        // the store. An empty --since skips this and leaves the query without a lower limit.
        const auto moment = ParseSinceTime(a.since);
        if (!moment) {
            return Usage(streams, "--since: '" + a.since + "' is not " + std::string(kSinceForms));
        }
        since = journal::UtcText(*moment);
    }
    auto opened = OpenJournal(a, streams);
    if (const auto* error = std::get_if<UsageError>(&opened)) {
        return Usage(streams, error->message);
    }
    // Takes ownership out of the variant. A null pointer is not an error from OpenJournal, it
    // means the run keeps no journal; other uses can go on without one, but history has nothing to
    // read, so it is refused here.
    const auto journal = std::move(std::get<std::unique_ptr<journal::Journal>>(opened));
    if (!journal) {
        return Usage(streams,
                     "history reads the journal, and this run keeps none (--journal "
                     "none, or a build without one)");
    }
    return ShowHistory(*journal, a, std::move(since), streams);
}

}  // namespace fancfg::cli
