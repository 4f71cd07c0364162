#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "protocol/config_record.h"
#include "sim/pty_controller.h"

namespace fancfg::cli::test {

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs fancfg-cli in this process with the given arguments, output captured.
CliRun RunTool(const std::vector<std::string>& args);

// A simulated controller that keeps quiet on standard error.
std::unique_ptr<sim::PtyController> StartController(sim::SimOptions options = {});

// A scratch directory removed at the end of the test.
class ScratchDir {
  public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    std::filesystem::path Write(const std::string& name, const std::string& text) const;
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Frames with this command code the controller received.
std::size_t FramesWithCode(const sim::PtyController& controller, std::uint8_t code);

// Waits until the controller has taken `count` frames with this command code. A command without
// a reply leaves fancfg-cli as soon as it is written: the controller's thread may not have read
// it yet when the run returns.
bool WaitForFramesWithCode(const sim::PtyController& controller, std::uint8_t code,
                           std::size_t count = 1);

}  // namespace fancfg::cli::test
