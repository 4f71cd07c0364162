/*
 * Copies the firmware text and the configuration record out of a frame through At, so a short read
 * gives a shorter text or zero bytes, not an access past its end.
 */
#include "protocol/response_frame.h"

namespace fancfg::protocol {

std::string ResponseFrame::FirmwareText() const {
    std::string text;
    for (std::size_t i = 0; i < kFirmwareLength; ++i) {
        const auto c = At(kFirmwareAt + i);
        if (c == 0) {
            break;
        }
        text.push_back(static_cast<char>(c));
    }
    return text;
}

ConfigRecord ResponseFrame::Record() const {
    ConfigRecord record;
    for (std::size_t k = 0; k < kRecordSize; ++k) {
        record.bytes[k] = At(kGetAllReplyOffset + k);
    }
    return record;
}

}  // namespace fancfg::protocol
