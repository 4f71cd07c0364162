/*
 * Hands the panel's journal work to a separate thread and brings notices and listings back through
 * the window's poster. The recording methods each wrap one entry maker call in a job; Record adds
 * the unit and the time and queues it. List queues a query whose callback is posted back. The
 * entry maker is shared with the thread, whose start function fills it before any journal exists.
 */
#include "panel/panel_journal.h"

#include <utility>

#include "journal/entry.h"
#include "journal/station.h"
#include "journal/store_factory.h"

namespace fancfg::panel {
namespace {

constexpr std::string_view kProgram = "fancfg";

}  // namespace

// The start function captures copies and a shared maker, not this object, so nothing it runs
// reaches into the panel's members from the other thread.
PanelJournal::PanelJournal(journal::JournalLocation location, platform::UiInvoker::Poster toUi,
                           UnitSource unit, NoticeSink notice)
    : location_(std::move(location)),
      toUi_(std::move(toUi)),
      unit_(std::move(unit)),
      notice_(std::move(notice)),
      maker_(std::make_shared<std::optional<journal::EntryMaker>>()),
      thread_([location = location_, toUi = toUi_, notice = notice_, maker = maker_] {
          // The notices come from the journal's thread; the user hears them on the window's.
          const auto tell = [toUi, notice](std::string text, bool failing) {
              toUi.Post([notice, text = std::move(text), failing] { notice(text, failing); });
          };
          maker->emplace(kProgram, journal::ThisStation());
          std::string error;
          auto store = journal::MakeStore(location, error);
          if (store == nullptr) {
              tell("the journal cannot be kept (" + error + "); the work goes on without it", true);
              // Jobs given this null journal record nothing, and a listing answers with an error.
              return std::unique_ptr<journal::Journal>();
          }
          // The journal says once that it cannot be written, then once that it can again.
          auto failing = std::make_shared<bool>(false);
          return std::make_unique<journal::Journal>(std::move(store),
                                                    [tell, failing](std::string_view text) {
                                                        *failing = !*failing;
                                                        // The flag flips before each notice: the first is
                                                        // told as failing (true), the second as recovered
                                                        // (false), the third as failing again.
                                                        tell(std::string(text), *failing);
                                                    });
      }) {}

PanelJournal::~PanelJournal() = default;

void PanelJournal::Record(Make make) {
    if (!Keeps()) {
        return;
    }
    // Asked here, on the caller's thread, so the entry names the unit in use at the event even if
    // the job runs later.
    journal::UnitIdentity unit = unit_();
    // The time of the event, not of the moment the journal's thread gets to it.
    thread_.Post([maker = maker_, make = std::move(make), unit = std::move(unit),
                  when = journal::UtcNow()](journal::Journal* journal) {
        if (journal == nullptr) {
            return;
        }
        journal::Entry entry = make(**maker, unit);
        entry.when = when;
        journal->Record(std::move(entry));
    });
}

void PanelJournal::RecordRead(const protocol::ConfigRecord& record) {
    Record([record](const journal::EntryMaker& maker, const journal::UnitIdentity& unit) {
        return maker.Read(unit, record, "ok");
    });
}

void PanelJournal::RecordBeforeWrite(const protocol::ConfigRecord& held) {
    Record([held](const journal::EntryMaker& maker, const journal::UnitIdentity& unit) {
        return maker.Backup(unit, held, "ok");
    });
}

void PanelJournal::RecordWritten(const protocol::ConfigRecord& sent,
                                 const std::optional<protocol::ConfigRecord>& readBack) {
    // Both records are captured by value, as the job runs after the caller's references may have
    // gone.
    Record([sent, readBack](const journal::EntryMaker& maker, const journal::UnitIdentity& unit) {
        return maker.Write(unit, sent, readBack, journal::WriteResult(sent, readBack));
    });
}

void PanelJournal::RecordUnproven(const protocol::ConfigRecord& sent) {
    Record([sent](const journal::EntryMaker& maker, const journal::UnitIdentity& unit) {
        return maker.Write(unit, sent, std::nullopt, "unproven");
    });
}

// The callback may run before this returns, when no journal is kept or the queue refuses the job;
// otherwise it is posted to the window's thread.
void PanelJournal::List(Listing done) {
    if (!Keeps()) {
        done({}, "no journal is kept (--journal none)");
        return;
    }
    const bool queued = thread_.Post([toUi = toUi_, done](journal::Journal* journal) {
        std::vector<journal::StoredEntry> entries;
        // Stands as the answer when there is no journal; cleared before a real query.
        std::string error = "the journal cannot be kept";
        if (journal != nullptr) {
            error.clear();
            entries = journal->List({}, error);
        }
        toUi.Post([done, entries = std::move(entries), error = std::move(error)]() mutable {
            done(std::move(entries), error);
        });
    });
    if (!queued) {
        done({}, "the journal is busy; try again");
    }
}

bool PanelJournal::WaitIdle(std::chrono::milliseconds deadline) {
    return thread_.WaitIdle(deadline);
}

}  // namespace fancfg::panel
