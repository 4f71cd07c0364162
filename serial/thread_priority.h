#pragma once

namespace fancfg::serial {

// Raises the calling thread to the highest priority that the system grants a normal
// (time-shared) thread of this process. Where it grants nothing more, nothing changes and no
// error is raised: the worker then simply runs at normal priority.
void RaiseCurrentThreadPriority();

}  // namespace fancfg::serial
