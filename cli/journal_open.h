#pragma once
// The journal a run keeps, and what is said of the entries it could not take.

#include <memory>
#include <variant>

#include "cli/command_context.h"
#include "journal/journal.h"

namespace fancfg::cli {

// The journal --journal names, or null for none. Its notices go to standard error as they come.
std::variant<std::unique_ptr<journal::Journal>, UsageError> OpenJournal(const Arguments& a,
                                                                        const CliStreams& streams);

// What waits for the journal when the run ends; NotWritten when entries are lost.
ExitStatus SayWhatWaits(journal::Journal& journal, const CliStreams& streams);

}  // namespace fancfg::cli
