/*
 * Lists the serial devices found by the context's discovery, as text lines or as one JSON array,
 * and returns 0 even when there are none.
 */
#include "cli/ports_command.h"

#include "cli/console.h"
#include "cli/json_text.h"

namespace fancfg::cli {

int RunPorts(const CommandContext& context) {
    const CliStreams& streams = context.streams;
    const auto devices = context.discovery.List();
    if (!context.arguments.json) {
        Print(streams.out, port_discovery::FormatDeviceLines(devices));
        return 0;
    }
    // Starting from an explicit array makes an empty list print as [] and not as null.
    Json list = Json::array();
    for (const auto& d : devices) {
        list.push_back({{"name", d.name},
                        {"node", d.devNode},
                        {"by_id", d.byIdName},
                        {"description", d.description},
                        {"adapter_serial", d.serialNumber}});
    }
    Print(streams.out, JsonLine(list));
    return 0;
}

}  // namespace fancfg::cli
