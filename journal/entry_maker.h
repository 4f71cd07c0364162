#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "journal/entry.h"
#include "journal/station.h"
#include "protocol/config_record.h"

namespace fancfg::journal {

// The unit an entry is about: where it is connected and what it runs.
struct UnitIdentity {
    std::string port;       // as the technician named it
    std::string adapter;    // the by-id name; empty when the device has none
    std::string usbSerial;  // the adapter's serial number; empty when it has none
    std::string firmware;
};

// How a write came out by its read-back: ok, mismatch (a byte the unit did not take) or
// no-reply (no read-back came).
std::string_view WriteResult(const protocol::ConfigRecord& sent,
                             const std::optional<protocol::ConfigRecord>& readBack);

// Builds the entries of one program on one station, so that the panel and fancfg-cli fill them
// alike. Asking the system who and where we are may be slow (a directory service), so the
// station is given by the caller, which decides on which thread to ask.
class EntryMaker {
  public:
    EntryMaker(std::string_view program, Station station);

    // A configuration read for its own sake; `file`: the file it was compared with.
    Entry Read(const UnitIdentity& unit, const protocol::ConfigRecord& record,
               std::string_view result, const SourceFile& file = {}) const;
    // What the unit held just before a whole configuration was written over it.
    Entry Backup(const UnitIdentity& unit, const protocol::ConfigRecord& held,
                 std::string_view result) const;
    // A whole configuration written, and what the unit held afterwards (nullopt: no read-back);
    // `file`: the file it came from.
    Entry Write(const UnitIdentity& unit, const protocol::ConfigRecord& sent,
                const std::optional<protocol::ConfigRecord>& readBack, std::string_view result,
                const SourceFile& file = {}) const;

  private:
    Entry Base(EntryKind kind, const UnitIdentity& unit, std::string_view result) const;

    std::string program_;
    std::string version_;
    Station station_;
};

}  // namespace fancfg::journal
