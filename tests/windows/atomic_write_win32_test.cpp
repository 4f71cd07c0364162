// The atomic save on Windows against real files: what the target holds afterwards, and that a
// refused or failed save leaves the old file as it was and no temporary file behind.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "config_file/atomic_write.h"
#include "tests/config_file/temp_dir.h"
#include "win32/unique_handle.h"

namespace fancfg::config_file {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// The old text ends its lines with CR LF and the new one with LF alone. A write that translated
// line ends would turn each 0x0A into 0x0D 0x0A and fail the byte comparison.
constexpr std::string_view kOld = "1\r\n2\r\n";
constexpr std::string_view kNew = "3\n4\n5\n";

// Fails the step it is told to, as a full disk or a refused rename would.
class FailingOps final : public FileOps {
  public:
    enum class Step { Write, Fsync, Rename };
    FailingOps(Step step, int error) : step_(step), error_(error) {}
    ssize_t Write(int fd, const void* data, std::size_t size) override {
        return Fail(Step::Write) ? -1 : FileOps::Write(fd, data, size);
    }
    int Fsync(int fd) override { return Fail(Step::Fsync) ? -1 : FileOps::Fsync(fd); }
    int Rename(const char* from, const char* to) override {
        return Fail(Step::Rename) ? -1 : FileOps::Rename(from, to);
    }

  private:
    // True just for the chosen step, with errno set as a failing system call would leave it. The
    // other steps go on to the real FileOps, so the files on disk are real up to the failure.
    bool Fail(Step step) const {
        if (step != step_) {
            return false;
        }
        errno = error_;
        return true;
    }
    Step step_;
    int error_;
};

TEST(AtomicWriteWin32, CreatesANewFileWithTheTextAsBytes) {
    const TempDir dir;
    ASSERT_TRUE(WriteConfigFileAtomically(dir / "a.QMT", kNew).Ok());
    EXPECT_EQ(ReadBytes(dir / "a.QMT"), kNew);
    // Names is compared as a whole, so a temporary file left beside the target would fail the
    // test.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"a.QMT"});
}

TEST(AtomicWriteWin32, ReplacesAnExistingFileAndKeepsItsAttributes) {
    const TempDir dir;
    WriteBytes(dir / "a.QMT", kOld);
    // The hidden attribute serves as a marker: a save that puts a new file in the old one's place
    // would lose it unless it were carried over.
    ASSERT_TRUE(::SetFileAttributesW((dir / "a.QMT").c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(WriteConfigFileAtomically(dir / "a.QMT", kNew).Ok());
    EXPECT_EQ(ReadBytes(dir / "a.QMT"), kNew);
    EXPECT_NE(::GetFileAttributesW((dir / "a.QMT").c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"a.QMT"});
}

TEST(AtomicWriteWin32, AFileAnotherProgramHoldsUnsharedIsLeftAsItWas) {
    const TempDir dir;
    WriteBytes(dir / "a.QMT", kOld);
    FileStatus status;
    {
        // Share mode 0 refuses every other open of the file while this handle lives. The block
        // ends before the checks, as ReadBytes could not open the file either.
        const win32::UniqueHandle holder(::CreateFileW((dir / "a.QMT").c_str(), GENERIC_READ, 0,
                                                       nullptr, OPEN_EXISTING,
                                                       FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(holder.Valid());
        status = WriteConfigFileAtomically(dir / "a.QMT", kNew);
    }
    EXPECT_EQ(status.cause, FileErrorCause::SharingViolation);
    EXPECT_EQ(ReadBytes(dir / "a.QMT"), kOld);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"a.QMT"});
}

TEST(AtomicWriteWin32, AReadOnlyFileIsRefused) {
    const TempDir dir;
    WriteBytes(dir / "a.QMT", kOld);
    // The attribute is taken off again after the attempt, because an ordinary delete of a
    // read-only file is refused on Windows.
    ASSERT_TRUE(::SetFileAttributesW((dir / "a.QMT").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(WriteConfigFileAtomically(dir / "a.QMT", kNew).cause, FileErrorCause::AccessDenied);
    ::SetFileAttributesW((dir / "a.QMT").c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadBytes(dir / "a.QMT"), kOld);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"a.QMT"});
}

TEST(AtomicWriteWin32, ADirectoryOrAMissingFolderIsRefused) {
    const TempDir dir;
    std::filesystem::create_directory(dir / "d.QMT");
    // The two refusals have different causes: the target exists but is a directory, or its parent
    // folder does not exist. The names checked at the end show that the save did not create the
    // missing folder.
    EXPECT_EQ(WriteConfigFileAtomically(dir / "d.QMT", kNew).cause, FileErrorCause::AccessDenied);
    EXPECT_EQ(WriteConfigFileAtomically(dir / "missing" / "a.QMT", kNew).cause,
              FileErrorCause::BadPath);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"d.QMT"});
}

// One row of the failure table: the step to fail, the errno it reports and the cause the save must
// derive from the two.
struct FailureCase {
    const char* name;
    FailingOps::Step step;
    int error;
    FileErrorCause cause;
};

class AtomicWriteWin32Failure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(AtomicWriteWin32Failure, LeavesTheOldFileAndNoTemporaryFile) {
    const TempDir dir;
    WriteBytes(dir / "a.QMT", kOld);
    // For RefusedReplace, Write and Fsync run for real, then Rename returns -1 with EACCES. The
    // status must say AccessDenied and still carry EACCES as osError, so cleaning up must not
    // overwrite the first error.
    FailingOps ops(GetParam().step, GetParam().error);
    const FileStatus status = WriteConfigFileAtomically(dir / "a.QMT", kNew, ops);
    EXPECT_EQ(status.cause, GetParam().cause);
    EXPECT_EQ(status.osError, GetParam().error);
    EXPECT_EQ(ReadBytes(dir / "a.QMT"), kOld);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"a.QMT"});
}

// Rename appears twice to show that errno decides the cause: EACCES gives AccessDenied, EBUSY
// gives SharingViolation. A failed flush counts as DiskFull even with EIO. The names become part
// of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Steps, AtomicWriteWin32Failure,
    ::testing::Values(
        FailureCase{"WriteOnAFullDisk", FailingOps::Step::Write, ENOSPC, FileErrorCause::DiskFull},
        FailureCase{"FailedFlush", FailingOps::Step::Fsync, EIO, FileErrorCause::DiskFull},
        FailureCase{"RefusedReplace", FailingOps::Step::Rename, EACCES,
                    FileErrorCause::AccessDenied},
        FailureCase{"ReplaceOfAFileInUse", FailingOps::Step::Rename, EBUSY,
                    FileErrorCause::SharingViolation}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace fancfg::config_file
