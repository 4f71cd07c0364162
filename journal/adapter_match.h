#pragma once

#include <string>

#include "journal/entry.h"
#include "journal/entry_maker.h"

namespace fancfg::journal {

// Whether an entry was made through this unit's adapter: by its by-id name when the unit's
// adapter has one (the same adapter under another port name is the same), else by the port's
// name. The History window's "only the adapter in use", a restore onto a unit and the panel's
// Set All of a record from the journal all ask this.
bool MadeThrough(const Entry& entry, const UnitIdentity& unit);

// How a person is told which adapter that was: its by-id name, else "port <name>".
std::string AdapterName(const std::string& port, const std::string& adapter);

}  // namespace fancfg::journal
