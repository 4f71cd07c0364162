#include "journal/station.h"

namespace fancfg::journal {

// Where no journal is kept, no station is named.
Station ThisStation() { return {}; }

}  // namespace fancfg::journal
