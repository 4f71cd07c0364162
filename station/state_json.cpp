/*
 * Builds the page's whole state anew on each call from the station's fixed details, one board view
 * and the form token. The tiles are turned into an array first, which then goes into the outer
 * object; the result is dumped without line breaks.
 */
#include "station/state_json.h"

#include <nlohmann/json.hpp>

namespace fancfg::station {

std::string StateJson(const StationInfo& info, const BoardView& view, std::string_view formToken) {
    using nlohmann::json;
    const RecipeCard& r = info.recipe;
    // Made an array explicitly: a board without tiles then gives [] where a default json value
    // would give null.
    json fixtures = json::array();
    for (const TileView& tile : view.tiles) {
        // Microseconds since the epoch of the clock resultAt uses; 0 stands for a tile without a
        // result.
        const auto resultAt = tile.resultAt ? std::chrono::duration_cast<std::chrono::microseconds>(
                                                  tile.resultAt->time_since_epoch())
                                                  .count()
                                            : 0;
        fixtures.push_back({{"result_at_us", resultAt},
                            {"port", tile.port},
                            {"phase", PhaseName(tile.phase)},
                            {"present", tile.present},
                            {"label", tile.label},
                            {"rework", tile.rework},
                            {"fingerprint", tile.fingerprint},
                            {"reason", tile.reason},
                            {"step", tile.step}});
    }
    // A braced list becomes an object only while each entry is a pair that starts with a string;
    // one entry of another shape would turn that list into an array.
    const json state{
        {"version", view.version},
        {"csrf", formToken},
        {"station", info.station},
        {"operator", info.operatorName},
        {"work_order", info.workOrder},
        {"unapproved_allowed", info.unapprovedAllowed},
        {"recipe",
         {{"name", r.name},
          {"revision", r.revision},
          {"fingerprint", r.fingerprint},
          {"released_by", r.releasedBy},
          {"released_at", r.releasedAt},
          {"approved_by", r.approvedBy},
          {"approved_at", r.approvedAt}}},
        {"counts",
         {{"passed", view.counts.passed},
          {"failed", view.counts.failed},
          {"total", view.counts.Total()},
          {"per_hour", view.counts.perHour}}},
        {"fixtures", fixtures},
    };
    // A byte that is not UTF-8 (a port's name, say) is shown as U+FFFD rather than failing.
    return state.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace fancfg::station
