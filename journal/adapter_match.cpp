/*
 * Prefers the adapter's name to the port: an entry without one never matches a unit that has one.
 */
#include "journal/adapter_match.h"

namespace fancfg::journal {

bool MadeThrough(const Entry& entry, const UnitIdentity& unit) {
    return !unit.adapter.empty() ? entry.adapter == unit.adapter : entry.port == unit.port;
}

std::string AdapterName(const std::string& port, const std::string& adapter) {
    return adapter.empty() ? "port " + port : adapter;
}

}  // namespace fancfg::journal
