#pragma once

#include "cli/port_lookup.h"
#include "cli/unit_job.h"
#include "journal/entry_maker.h"
#include "journal/journal.h"

namespace fancfg::cli {

// Puts a station fixture's units into the journal: what each unit held before its write and
// the write itself, each with the unit's recipe, label, operator, work order and fixture. One
// per fixture, used by that fixture's thread only.
class StationRecorder final : public RecordWatcher {
  public:
    // `requireRecord`: a unit is written only once what it holds is in the store (not only in
    // the spool).
    StationRecorder(journal::Journal& journal, const ResolvedPort& port, journal::SourceFile file,
                    journal::EntryMaker maker, bool requireRecord);

    // The unit about to be written.
    void SetUnit(journal::StationUnit unit) { unit_ = std::move(unit); }

    void Read(const UnitReport& unit, const protocol::ConfigRecord& record) override;
    bool BeforeWrite(const UnitReport& unit, const protocol::ConfigRecord& current) override;
    void Written(const UnitReport& unit, const protocol::ConfigRecord& sent,
                 const std::optional<protocol::ConfigRecord>& readBack) override;

  private:
    journal::UnitIdentity IdentityOf(const UnitReport& unit) const;
    bool Keep(journal::Entry entry);

    journal::Journal& journal_;
    const ResolvedPort& port_;
    journal::SourceFile file_;
    journal::EntryMaker maker_;
    bool requireRecord_;
    journal::StationUnit unit_;
};

}  // namespace fancfg::cli
