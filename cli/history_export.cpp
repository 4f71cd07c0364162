/*
 * Builds the CSV form of the history: a fixed header, and one row per entry whose fields stand in
 * the same order. The two lists are tied only by position, so a column added, removed or moved in
 * one must change the same way in the other.
 */
#include "cli/history_export.h"

#include "cli/report.h"

namespace fancfg::cli {

std::string HistoryCsvHeader() {
    return "id,kind,time,station,user,port,by_id,adapter_serial,firmware,recipe,revision,label,"
           "operator,work_order,fixture,result,fingerprint,record,sent,read_back,file,"
           "file_sha256\n";
}

std::string HistoryCsvRow(std::int64_t id, const journal::Entry& e) {
    // An absent record leaves its field empty instead of dropping it, so the columns after it do
    // not shift.
    const auto record = [](const std::optional<protocol::ConfigRecord>& r) {
        return r ? journal::RecordHex(*r) : std::string();
    };
    // The id is written without CsvField because digits need no quoting. It also starts the row,
    // which lets each of the 21 fields below bring its own leading comma, for 22 columns in all.
    std::string row = std::to_string(id);
    for (const std::string& field : {std::string(journal::KindName(e.kind)),
                                     e.when,
                                     e.station,
                                     e.user,
                                     e.port,
                                     e.adapter,
                                     e.usbSerial,
                                     e.firmware,
                                     e.unit.recipe,
                                     e.unit.revision,
                                     e.unit.label,
                                     e.unit.operatorName,
                                     e.unit.workOrder,
                                     e.unit.fixture,
                                     e.result,
                                     e.fingerprint,
                                     record(e.record),
                                     record(e.sent),
                                     record(e.readBack),
                                     e.file.name,
                                     e.file.sha256}) {
        row += ',' + CsvField(field);
    }
    return row + '\n';
}

}  // namespace fancfg::cli
