#pragma once

#include <string_view>

namespace fancfg::app_win32 {

// Says `text` (the help, the version, the port list, or what was wrong) where whoever started
// fancfg.exe sees it: into its standard output or error when they lead to a file or a pipe, into
// the console it was started from, else in a message box with the application's title. A
// program of the window subsystem has no console of its own; the one it was typed into is
// attached for the text, so that `fancfg --help` answers there as a console program would.
void SayText(std::string_view text, bool failure);

}  // namespace fancfg::app_win32
