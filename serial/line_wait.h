#pragma once
// What one bounded wait on a port's line found, in the words every port's loops share, whatever
// the system waited with (poll on Linux, event objects on Windows).

namespace fancfg::serial {

enum class LineWait {
    Ready,        // the line is ready for what was asked
    Trouble,      // the far side hung up or the line reports an error: the next take tells which
    Over,         // the deadline passed first
    Interrupted,  // the wake-up was signalled
    Failed,       // the wait itself failed
};

}  // namespace fancfg::serial
