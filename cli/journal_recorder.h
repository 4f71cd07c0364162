#pragma once

#include <string>
#include <vector>

#include "cli/port_lookup.h"
#include "cli/unit_job.h"
#include "journal/entry_maker.h"
#include "journal/journal.h"

namespace fancfg::cli {

// Puts every configuration fancfg-cli reads or writes into the journal, with the station, the
// program and the adapter each unit is on.
class JournalRecorder final : public RecordWatcher {
  public:
    // `requireRecord`: a write goes ahead only once what the unit holds is in the store.
    // `file`: what a write, verify or diff works from (empty for none), named in its entries.
    JournalRecorder(journal::Journal& journal, const std::vector<ResolvedPort>& ports,
                    bool requireRecord, journal::SourceFile file);

    void Read(const UnitReport& unit, const protocol::ConfigRecord& record) override;
    bool BeforeWrite(const UnitReport& unit, const protocol::ConfigRecord& current) override;
    void Written(const UnitReport& unit, const protocol::ConfigRecord& sent,
                 const std::optional<protocol::ConfigRecord>& readBack) override;

  private:
    journal::UnitIdentity IdentityOf(const UnitReport& unit) const;

    journal::Journal& journal_;
    const std::vector<ResolvedPort>& ports_;
    bool requireRecord_;
    journal::SourceFile file_;
    journal::EntryMaker maker_;
};

}  // namespace fancfg::cli
