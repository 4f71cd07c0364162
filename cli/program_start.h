#pragma once
// What fancfg-cli takes from the system it starts on: its arguments in UTF-8, as every text and
// path of the tool is, and standard streams that carry the bytes it writes unchanged.

#include <string>
#include <vector>

namespace fancfg::cli {

class ProgramStart {
  public:
    ProgramStart(int argc, char** argv);
    // Gives a console back the code page it had.
    ~ProgramStart();
    ProgramStart(const ProgramStart&) = delete;
    ProgramStart& operator=(const ProgramStart&) = delete;

    // The arguments after the program's name.
    const std::vector<std::string>& Arguments() const { return arguments_; }

  private:
    std::vector<std::string> arguments_;
#ifdef _WIN32
    // The console's output code page before the program set it to UTF-8; 0 when it was left
    // alone.
    unsigned consoleCodePage_ = 0;
#endif
};

}  // namespace fancfg::cli
