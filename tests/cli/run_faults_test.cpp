// Faults of a run that a script must be able to see: what it could not write, what did not go
// out on the line, and one device named twice.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cli/usage.h"
#include "cli_fixture.h"
#include "posix/unique_fd.h"

namespace fancfg::cli::test {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::HasSubstr;

constexpr int Status(ExitStatus status) {
    return static_cast<int>(status);
}

// Files of this process may not grow beyond their size now, as under a quota or a ulimit -f; a
// write past it fails with EFBIG instead of ending the process.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        savedSignal_ = ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, saved_.rlim_max};
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, savedSignal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    sighandler_t savedSignal_ = SIG_DFL;
};

std::vector<std::string> Lines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

class RunFaults : public ::testing::Test {
  protected:
    std::unique_ptr<sim::PtyController> unit_ = StartController();
    ScratchDir dir_;
};

TEST_F(RunFaults, AResultsRowThatCannotBeWrittenFailsTheRun) {
    const auto results = dir_.Path() / "results.csv";
    ASSERT_EQ(
        RunTool({"firmware", "--port", unit_->DevicePath(), "--results", results.string()}).status,
        0);
    const auto size = std::filesystem::file_size(results);
    CliRun run;
    {
        const FileSizeLimit full(size);
        run = RunTool({"firmware", "--port", unit_->DevicePath(), "--results", results.string()});
    }
    EXPECT_EQ(run.status, Status(ExitStatus::NotWritten));
    EXPECT_THAT(run.out, HasSubstr(": ok (firmware "));
    EXPECT_THAT(run.err, HasSubstr("the results file lacks the row of " + unit_->DevicePath() +
                                   ": File too large"));
    EXPECT_EQ(std::filesystem::file_size(results), size);
}

TEST_F(RunFaults, AConfigurationThatCannotBeSavedIsNoUsageError) {
    const auto saved = dir_.Path() / "missing" / "saved.QMT";
    const CliRun run = RunTool({"read", "--save", saved.string(), "--port", unit_->DevicePath()});
    EXPECT_EQ(run.status, Status(ExitStatus::NotWritten));
    EXPECT_THAT(run.out, HasSubstr(": file-error"));
    EXPECT_THAT(run.out, HasSubstr(saved.string() + ": "));
}

TEST_F(RunFaults, AFrameThePortDidNotTakeIsLoggedAsNotWritten) {
    // Output held back on the line (as by a peer's flow control): the port cannot get the
    // frame out in the time it allows.
    const posix::UniqueFd line(::open(unit_->DevicePath().c_str(), O_RDWR | O_NOCTTY));
    ASSERT_TRUE(line.Valid());
    ASSERT_EQ(::tcflow(line.Get(), TCOOFF), 0);
    const auto log = dir_.Path() / "link.log";
    const CliRun run = RunTool(
        {"firmware", "--port", unit_->DevicePath(), "--retries", "0", "--log", log.string()});
    ::tcflow(line.Get(), TCOON);
    EXPECT_EQ(run.status, Status(ExitStatus::PortError)) << run.out << run.err;
    const auto lines = Lines(log);
    ASSERT_EQ(lines.size(), 1u) << run.out;
    EXPECT_THAT(lines[0], AllOf(HasSubstr("\tout\t3E 05 01 0F 01 "),
                                HasSubstr("\tnot written (Writing of serial communication has "
                                          "problem.): ")));
    EXPECT_TRUE(unit_->ReceivedFrames().empty());
}

TEST_F(RunFaults, OneDeviceUnderTwoNamesIsAUsageError) {
    const auto link = dir_.Path() / "fan-link";
    std::filesystem::create_symlink(unit_->DevicePath(), link);
    const auto linkToLink = dir_.Path() / "fan-link-2";
    std::filesystem::create_symlink(link, linkToLink);
    for (const auto& [first, second] : {std::pair{link.string(), unit_->DevicePath()},
                                        std::pair{link.string(), linkToLink.string()}}) {
        const CliRun run = RunTool({"firmware", "--port", first, "--port", second});
        EXPECT_EQ(run.status, Status(ExitStatus::BadUsage)) << first << ' ' << second;
        EXPECT_THAT(run.err, HasSubstr("--port " + second + " names " + unit_->DevicePath() +
                                       " a second time (as --port " + first + " does)"));
    }
    EXPECT_TRUE(unit_->ReceivedFrames().empty());
}

}  // namespace
}  // namespace fancfg::cli::test
