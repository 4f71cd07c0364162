/*
 * Carries configuration entries from the caller's thread to the journal's, and brings notices and
 * listings back through toUi_. The public recording calls wrap their data in a Make closure for
 * Record, which notes the unit and the time and posts a task; that task builds the entry, records
 * it and refreshes the shared counts. WaitingNote words those counts, and the destructor prints
 * them after a bounded wait. Tasks hold their own copies or shared pointers, not the PanelJournal
 * itself.
 */
#include "panel_core/panel_journal.h"

#include <cstdio>
#include <utility>

#include "journal/entry.h"
#include "journal/station.h"
#include "journal/store_factory.h"

namespace fancfg::panel {
namespace {

constexpr std::string_view kProgram = "fancfg";
// How long the quit waits for entries still being written; a store stalled longer is left.
constexpr std::chrono::seconds kQuitWait{2};

std::string Entries(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " journal entry" : " journal entries");
}

}  // namespace

// The thread's factory copies the members set before it, so thread_ has to stay the last one
// declared in the class.
PanelJournal::PanelJournal(journal::JournalLocation location, panel_core::UiPoster toUi,
                           UnitSource unit, NoticeSink notice)
    : location_(std::move(location)),
      toUi_(std::move(toUi)),
      unit_(std::move(unit)),
      notice_(std::move(notice)),
      counts_(std::make_shared<Counts>()),
      maker_(std::make_shared<std::optional<journal::EntryMaker>>()),
      thread_([location = location_, toUi = toUi_, notice = notice_, maker = maker_] {
          // The notices come from the journal's thread; the user hears them on the window's.
          const auto tell = [toUi, notice](std::string text, bool failing) {
              toUi([notice, text = std::move(text), failing] { notice(text, failing); });
          };
          // Filled before the store is opened: a task that gets a journal can then rely on the
          // maker being there.
          maker->emplace(kProgram, journal::ThisStation());
          std::string error;
          auto store = journal::MakeStore(location, error);
          if (store == nullptr) {
              tell("the journal cannot be kept (" + error + "); the work goes on without it", true);
              // The tasks of Record and List test for this null, so the panel goes on without a
              // journal.
              return std::unique_ptr<journal::Journal>();
          }
          // The journal says once that it cannot be written, then once that it can again.
          return std::make_unique<journal::Journal>(
              std::move(store),
              [tell](std::string_view text, bool failing) { tell(std::string(text), failing); },
              journal::MakeSpool(location));
      }) {}

PanelJournal::~PanelJournal() {
    if (!Keeps()) {
        return;
    }
    // The outcome of the wait is not needed, as the counts read next tell what is still
    // outstanding.
    thread_.WaitIdle(kQuitWait);
    if (const std::string note = WaitingNote(true); !note.empty()) {
        std::fprintf(stderr, "%s: %s\n", std::string(kProgram).c_str(), note.c_str());
    }
}

// Each count is loaded once, so that number and grammar agree within a part, though the three are
// not one snapshot. With one entry spooled and two in memory the note has two parts joined by ";
// ".
std::string PanelJournal::WaitingNote(bool leaving) const {
    const std::size_t handedOver = counts_->handedOver.load();
    const std::size_t spooled = counts_->spooled.load();
    const std::size_t inMemory = counts_->inMemory.load();
    std::string note;
    const auto add = [&note](const std::string& part) {
        note += (note.empty() ? "" : "; ") + part;
    };
    if (spooled > 0) {
        add(Entries(spooled) + (spooled == 1 ? " waits" : " wait") + " in " + location_.spool +
            " until " + location_.target + " can be written" +
            (leaving ? "; the next run of fancfg or fancfg-cli that can write it records them"
                     : ""));
    }
    if (inMemory > 0) {
        add(Entries(inMemory) + " could not be written to " + location_.target +
            (location_.spool.empty() ? "" : " nor to " + location_.spool) +
            (leaving ? (inMemory == 1 ? " and is lost" : " and are lost") : " and wait in memory"));
    }
    // While the panel runs, entries on their way to the journal's thread are normal and go
    // unmentioned; only at the quit do they count as lost.
    if (leaving && handedOver > 0) {
        add(Entries(handedOver) + " had not reached " + location_.target +
            " when fancfg quit and " + (handedOver == 1 ? "is" : "are") + " lost");
    }
    return note;
}

void PanelJournal::Record(Make make) {
    if (!Keeps()) {
        return;
    }
    journal::UnitIdentity unit = unit_();
    // Raised before the post: the task could otherwise count down first and wrap the unsigned
    // count below zero.
    ++counts_->handedOver;
    // The time of the event, not of the moment the journal's thread gets to it.
    thread_.Post([maker = maker_, counts = counts_, make = std::move(make), unit = std::move(unit),
                  when = journal::UtcNow()](journal::Journal* journal) {
        // Without a journal the entry is dropped, yet the countdown below still runs, so
        // handedOver returns to zero.
        if (journal != nullptr) {
            journal::Entry entry = make(**maker, unit);
            entry.when = when;
            journal->Record(std::move(entry));
            counts->spooled = journal->Spooled();
            counts->inMemory = journal->InMemory();
        }
        // Counted down only now: an entry the store is stalled on at the quit is not yet kept.
        --counts->handedOver;
    });
}

void PanelJournal::RecordRead(const protocol::ConfigRecord& record,
                              const journal::SourceFile& file) {
    // The closure holds copies, since it runs on the journal's thread when the caller's references
    // may be gone.
    Record([record, file](const journal::EntryMaker& maker, const journal::UnitIdentity& unit) {
        return maker.Read(unit, record, "ok", file);
    });
}

void PanelJournal::RecordBeforeWrite(const protocol::ConfigRecord& held) {
    Record([held](const journal::EntryMaker& maker, const journal::UnitIdentity& unit) {
        return maker.Backup(unit, held, "ok");
    });
}

void PanelJournal::RecordWritten(const protocol::ConfigRecord& sent,
                                 const std::optional<protocol::ConfigRecord>& readBack,
                                 const journal::SourceFile& file) {
    Record([sent, readBack, file](const journal::EntryMaker& maker,
                                  const journal::UnitIdentity& unit) {
        return maker.Write(unit, sent, readBack, journal::WriteResult(sent, readBack), file);
    });
}

void PanelJournal::RecordUnproven(const protocol::ConfigRecord& sent) {
    // With no read-back to compare, the result is a fixed word here instead of coming from
    // WriteResult as in RecordWritten.
    Record([sent](const journal::EntryMaker& maker, const journal::UnitIdentity& unit) {
        return maker.Write(unit, sent, std::nullopt, "unproven");
    });
}

void PanelJournal::List(Listing done) {
    if (!Keeps()) {
        // Here `done` runs before List returns, not through toUi_.
        done({}, "no journal is kept (--journal none)");
        return;
    }
    thread_.Post([toUi = toUi_, counts = counts_, done](journal::Journal* journal) {
        std::vector<journal::StoredEntry> entries;
        // Stands only when there is no journal; otherwise it is cleared, so that the text `done`
        // gets comes from the listing itself.
        std::string error = "the journal cannot be kept";
        if (journal != nullptr) {
            error.clear();
            entries = journal->List({}, error);
            // Stored before `done` is posted, so a WaitingNote asked for from there is at least as
            // fresh as the listing.
            counts->spooled = journal->Spooled();
            counts->inMemory = journal->InMemory();
        }
        // Has to be mutable: in a const closure the move of the entries would quietly become a
        // copy.
        toUi([done, entries = std::move(entries), error = std::move(error)]() mutable {
            done(std::move(entries), error);
        });
    });
}

bool PanelJournal::WaitIdle(std::chrono::milliseconds deadline) {
    return thread_.WaitIdle(deadline);
}

}  // namespace fancfg::panel
