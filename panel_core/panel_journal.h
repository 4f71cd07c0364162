#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "journal/entry_maker.h"
#include "journal/journal_location.h"
#include "journal/journal_thread.h"
#include "journal/store.h"
#include "panel_core/ui_hand_off.h"
#include "protocol/config_record.h"

namespace fancfg::panel {

// The panel's journal: every configuration it reads from or writes to a controller. Entries are
// made on the user-interface thread (who, where, when) and recorded on the journal's own thread,
// so a slow or stalled store never holds up the window. The store is opened with the first
// entry or listing, never while the panel starts.
class PanelJournal {
  public:
    // The unit in use, asked on the user-interface thread as each entry is made.
    using UnitSource = std::function<journal::UnitIdentity()>;
    // Runs on the user-interface thread. `failing`: the journal cannot be written (or kept) now;
    // false: it can again.
    using NoticeSink = std::function<void(const std::string& notice, bool failing)>;
    // Runs on the user-interface thread with the entries, newest first, or why there are none.
    using Listing =
        std::function<void(std::vector<journal::StoredEntry> entries, const std::string& error)>;

    // A location of StoreKind::None keeps no journal: every call then does nothing.
    PanelJournal(journal::JournalLocation location, panel_core::UiPoster toUi, UnitSource unit,
                 NoticeSink notice);
    // Lets what was handed over be written, for a while, and says on standard error what is not
    // in the store then: how many entries, and where they wait or that they are lost.
    ~PanelJournal();
    PanelJournal(const PanelJournal&) = delete;
    PanelJournal& operator=(const PanelJournal&) = delete;

    bool Keeps() const { return location_.kind != journal::StoreKind::None; }
    // The file or server named, for the History window.
    const std::string& Where() const { return location_.target; }

    // Get All's reply; `file`: the file Compare with File compares it with.
    void RecordRead(const protocol::ConfigRecord& record, const journal::SourceFile& file = {});
    // What the unit held, read just before Set All or Send Selected writes over it.
    void RecordBeforeWrite(const protocol::ConfigRecord& held);
    // What Set All or Send Selected sent, and what the unit held afterwards (nullopt: no
    // read-back came); `file`: the file it came from.
    void RecordWritten(const protocol::ConfigRecord& sent,
                       const std::optional<protocol::ConfigRecord>& readBack,
                       const journal::SourceFile& file = {});

    // What Set All or Send Selected sent, when the link was lost before its read-back came: the
    // unit may hold it (result "unproven").
    void RecordUnproven(const protocol::ConfigRecord& sent);

    // Asks for the journal's entries; `done` runs later, on the user-interface thread.
    void List(Listing done);

    // Waits until everything handed over so far has been done (tests and benchmarks).
    bool WaitIdle(std::chrono::milliseconds deadline);

    // What is not in the store yet, as last seen on the journal's thread; empty when nothing
    // waits. `leaving`: said as the panel quits.
    std::string WaitingNote(bool leaving = false) const;

  private:
    using Make = std::function<journal::Entry(const journal::EntryMaker& maker,
                                              const journal::UnitIdentity& unit)>;
    void Record(Make make);

    journal::JournalLocation location_;
    panel_core::UiPoster toUi_;
    UnitSource unit_;
    NoticeSink notice_;
    // Counted on the journal's thread after each task, read on the window's.
    struct Counts {
        std::atomic<std::size_t> handedOver{0};  // entries posted and not yet recorded or kept
        std::atomic<std::size_t> spooled{0};
        std::atomic<std::size_t> inMemory{0};
    };
    std::shared_ptr<Counts> counts_;
    // Made on the journal's thread (asking for the station may be slow) and used only there.
    std::shared_ptr<std::optional<journal::EntryMaker>> maker_;
    journal::JournalThread thread_;
};

}  // namespace fancfg::panel
