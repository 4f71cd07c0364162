#pragma once
// What the page is sent: the recipe, the operator, the work order, the counts and each tile, as
// one JSON object (the page puts every text into the page as text, never as markup).

#include <string>
#include <string_view>

#include "station/board.h"

namespace fancfg::station {

// `formToken`: the run's token that the page's changes must carry.
std::string StateJson(const StationInfo& info, const BoardView& view, std::string_view formToken);

}  // namespace fancfg::station
