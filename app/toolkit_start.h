#pragma once

namespace fancfg::app {

// Guards the toolkit's start-up. Qt ends the process with abort() (and a core dump) when no
// display can be used, for instance when DISPLAY names a server that is not running; while a
// guard exists such a failure instead ends the program with one line on standard error and
// status 1. What Qt says meanwhile is held back and passed on once start-up succeeded.
class ToolkitStartGuard {
  public:
    ToolkitStartGuard();
    ~ToolkitStartGuard();
    ToolkitStartGuard(const ToolkitStartGuard&) = delete;
    ToolkitStartGuard& operator=(const ToolkitStartGuard&) = delete;
};

}  // namespace fancfg::app
