#pragma once
// history --csv: a line's export, one row per entry with a header, for a spreadsheet or a
// quality system: what the unit was given and by whom, and how it came out.

#include <cstdint>
#include <string>

#include "journal/entry.h"

namespace fancfg::cli {

std::string HistoryCsvHeader();
std::string HistoryCsvRow(std::int64_t id, const journal::Entry& entry);

}  // namespace fancfg::cli
