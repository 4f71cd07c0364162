#include "protocol/record_words.h"

#include "protocol/parameter_table.h"
#include "protocol/set_all_check.h"

namespace fancfg::protocol {

std::string RecordWords(const ConfigRecord& record) {
    const std::uint8_t inputSelection = record[RecordByte::InputSelection];
    std::string text;
    for (const auto& row : kParameters) {
        if (!text.empty()) {
            text += "; ";
        }
        text += RowLabel(row.recordByte);
        text += " = ";
        text += ValueWords(row, record[row.recordByte], inputSelection);
    }
    return text;
}

}  // namespace fancfg::protocol
