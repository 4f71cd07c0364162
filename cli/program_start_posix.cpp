#include <csignal>

#include "cli/program_start.h"

namespace fancfg::cli {

ProgramStart::ProgramStart(int argc, char** argv)
    : arguments_(argv + (argc > 0 ? 1 : 0), argv + argc) {
    // A file that cannot take more (a pipe whose reader is gone, the file size limit) must fail
    // the write, which the tool reports, rather than kill it in the middle of writing a unit's
    // configuration.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

ProgramStart::~ProgramStart() = default;

}  // namespace fancfg::cli
