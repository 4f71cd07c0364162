// fancfg-cli's --log on a FIFO that nobody reads: refused at once without a reader, and never
// holding up the exchange when the reader stalls.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "posix/unique_fd.h"
#include "protocol/commands.h"
#include "tests/cli/cli_fixture.h"

namespace fancfg::cli::test {
namespace {

using ::testing::HasSubstr;

TEST(CliLogTarget, AFifoWithoutAReaderIsRefusedWithStatus2BeforeAnythingIsSent) {
    const auto unit = StartController();
    ScratchDir dir;
    const auto fifo = dir.Path() / "link.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const CliRun run = RunTool({"read", "--port", unit->DevicePath(), "--log", fifo.string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, HasSubstr("cannot open log file '" + fifo.string() +
                                   "': it is a FIFO that no process is reading"));
    EXPECT_EQ(FramesWithCode(*unit, protocol::CMD_GET_FIRMWARE_VERSION), 0u);
}

TEST(CliLogTarget, AFullFifoNobodyReadsNeitherHangsTheRunNorChangesItsResult) {
    const auto unit = StartController();
    ScratchDir dir;
    const auto fifo = dir.Path() / "link.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A reader that never reads, and a FIFO already full: every line the tool writes would wait.
    const posix::UniqueFd reader(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    ASSERT_TRUE(reader.Valid());
    {
        const posix::UniqueFd filler(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
        ASSERT_TRUE(filler.Valid());
        const std::vector<char> block(4096, 'x');
        while (::write(filler.Get(), block.data(), block.size()) > 0) {
        }
    }
    testing::internal::CaptureStderr();
    const CliRun run = RunTool({"read", "--port", unit->DevicePath(), "--log", fifo.string()});
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("StartThreshold"));
    EXPECT_THAT(said, HasSubstr("dropped: the log file did not keep up"));
}

}  // namespace
}  // namespace fancfg::cli::test
