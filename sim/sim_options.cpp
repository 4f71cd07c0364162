#include "sim/sim_options.h"

namespace fancfg::sim {

// The sink borrows the stream, which must stay open as long as the sink is used.
LogSink LogTo(std::FILE* stream) {
    return [stream](std::string_view line) {
        std::fprintf(stream, "sim: %.*s\n", static_cast<int>(line.size()), line.data());
        std::fflush(stream);
    };
}

}  // namespace fancfg::sim
