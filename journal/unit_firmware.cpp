#include "journal/unit_firmware.h"

#include "protocol/commands.h"

namespace fancfg::journal {

void UnitFirmware::Heard(const protocol::Reply& reply) {
    if (reply.code != protocol::CMD_GET_FIRMWARE_VERSION || !reply.framedLength) {
        return;
    }
    const std::string text = reply.frame.FirmwareText();
    const auto first = text.find_first_not_of(" \t");
    text_ = first == std::string::npos
                ? std::string()
                : text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace fancfg::journal
