/*
 * Opens the journal a run writes to and, at the end of the run, tells what became of entries it
 * could not take. OpenJournal has three results: a journal, a null pointer when the run keeps
 * none, and a UsageError when the store cannot be made. SayWhatWaits belongs after the last entry
 * was recorded, as it only counts what is still waiting.
 */
#include "cli/journal_open.h"

#include <string>

#include "cli/console.h"
#include "journal/connection_url.h"
#include "journal/journal_location.h"
#include "journal/store_factory.h"

namespace fancfg::cli {

std::variant<std::unique_ptr<journal::Journal>, UsageError> OpenJournal(const Arguments& a,
                                                                        const CliStreams& streams) {
    const journal::JournalLocation location =
        journal::ParseJournalLocation(a.journal, journal::ProcessEnvironment());
    // The default journal is only for builds that can keep one; --journal asks for it outright.
    if (location.kind == journal::StoreKind::None ||
        (a.journal.empty() && !journal::CanKeepJournal())) {
        return std::unique_ptr<journal::Journal>();
    }
    // The warning is given before the store is made, so it appears even if that then fails.
    if (location.kind == journal::StoreKind::Postgresql &&
        journal::CarriesPassword(location.target)) {
        Print(streams.err,
              std::string(kProgram) + ": " + std::string(journal::kVisiblePasswordWarning) + "\n");
    }
    std::string error;
    auto store = journal::MakeStore(location, error);
    if (!store) {
        // The error may quote the location it was given, so secrets found in the target are masked
        // before it is shown.
        return UsageError{"--journal: " + journal::MaskSecrets(error, location.target)};
    }
    // Only the FILE pointer is captured, by value: the journal keeps the callback after this
    // function returns, and a reference to streams could by then be dangling.
    std::FILE* err = streams.err;
    return std::make_unique<journal::Journal>(
        std::move(store),
        [err](std::string_view notice, bool) {
            Print(err, std::string(kProgram) + ": " + std::string(notice) + "\n");
        },
        journal::MakeSpool(location));
}

ExitStatus SayWhatWaits(journal::Journal& journal, const CliStreams& streams) {
    // Each entry has just been tried: a store that refused it is not asked again here.
    if (journal.Waiting() == 0) {
        return ExitStatus::Ok;
    }
    const auto entries = [](std::size_t count) {
        return std::to_string(count) + (count == 1 ? " journal entry" : " journal entries");
    };
    if (const std::size_t spooled = journal.Spooled(); spooled > 0) {
        Print(streams.err, std::string(kProgram) + ": " + entries(spooled) +
                               " could not be written to " + journal.Name() + " yet; " +
                               (spooled == 1 ? "it waits" : "they wait") + " in " +
                               journal.SpoolName() +
                               " and go in with the next run of fancfg or fancfg-cli that can "
                               "write it\n");
    }
    // Entries held only in memory end with the process, so they alone turn the exit status to
    // NotWritten; spooled ones leave it Ok.
    const std::size_t lost = journal.InMemory();
    if (lost == 0) {
        return ExitStatus::Ok;
    }
    // Names the spool only if there is one, so a journal without it is not said to have failed
    // twice.
    const std::string nor =
        journal.SpoolName().empty() ? "" : " nor to its spool " + journal.SpoolName();
    Print(streams.err, std::string(kProgram) + ": " + entries(lost) + " could not be written to " +
                           journal.Name() + nor + " and " + (lost == 1 ? "is" : "are") + " lost\n");
    return ExitStatus::NotWritten;
}

}  // namespace fancfg::cli
