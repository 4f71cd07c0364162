/*
 * Saves a config text over files in a temporary folder and checks what is left afterwards: the
 * bytes, the permissions and the names in the folder, where a forgotten temporary file would show
 * up. Failures come from a FaultyFileOps handed to the save, which passes calls on to the real
 * ones until the chosen step fails. Permissions and a really full disk need a changed process, so
 * those tests run the save in a child where necessary and get the outcome back as an exit code.
 */
#include "config_file/atomic_write.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "child_process.h"
#include "config_file/posix_io.h"
#include "temp_dir.h"

namespace fancfg::config_file {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Both texts have eleven lines but differ in length, 34 bytes against 37, so a half-replaced file
// equals neither.
constexpr char kOld[] = "0\r\n2\r\n1\r\n2\r\n1\r\n1\r\n1\r\n0\r\n4\r\n10\r\n3\r\n";
constexpr char kNew[] = "1\r\n1\r\n255\r\n1\r\n0\r\n0\r\n0\r\n3\r\n-1\r\n-1\r\n5\r\n";

// Masks off the file type and keeps the permission bits. A file that cannot be examined gives 0,
// which none of the expected modes equals.
mode_t ModeOf(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

mode_t CurrentUmask() {
    // The mask can be read only by setting it, so it is put back at once; it belongs to the whole
    // process.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Fails chosen steps of a save the way a full or failing disk does.
class FaultyFileOps : public FileOps {
  public:
    std::size_t writeLimit = SIZE_MAX;  // bytes written before writes fail
    int writeError = ENOSPC;
    std::size_t maxChunk = SIZE_MAX;  // short writes
    // Makes calls 1, 3, 5 and so on fail with EINTR, so a retry straight after an interruption
    // goes through.
    bool interruptEveryWrite = false;
    int fileFsyncError = 0;
    int directoryFsyncError = 0;
    int renameError = 0;

    ssize_t Write(int fd, const void* data, std::size_t size) override {
        if (interruptEveryWrite && (interrupted_ = !interrupted_)) {
            errno = EINTR;
            return -1;
        }
        if (written_ >= writeLimit) {
            errno = writeError;
            return -1;
        }
        // The check above guarantees that written_ is below the limit, so the subtraction cannot
        // wrap. With a limit of 12 and 37 bytes to write, the first call writes at most 12 and,
        // once 12 are written, the next call fails.
        const std::size_t chunk = std::min({size, maxChunk, writeLimit - written_});
        const ssize_t done = FileOps::Write(fd, data, chunk);
        written_ += done > 0 ? static_cast<std::size_t>(done) : 0;
        return done;
    }
    int Fsync(int fd) override {
        // Tells the two syncs apart by order alone: the first is taken as the file's, later ones
        // as the folder's. The counters are not reset, so each save needs a fresh object.
        const int error = fsyncs_++ == 0 ? fileFsyncError : directoryFsyncError;
        if (error != 0) {
            errno = error;
            return -1;
        }
        return FileOps::Fsync(fd);
    }
    int Rename(const char* from, const char* to) override {
        if (renameError != 0) {
            errno = renameError;
            return -1;
        }
        return FileOps::Rename(from, to);
    }

  private:
    std::size_t written_ = 0;
    int fsyncs_ = 0;
    bool interrupted_ = false;
};

class AtomicWriteTest : public ::testing::Test {
  protected:
    TempDir dir_;
    std::filesystem::path target_ = dir_ / "fan.QMT";
};

TEST_F(AtomicWriteTest, CreatesANewFileWithTheDefaultPermissions) {
    const FileStatus status = WriteConfigFileAtomically(target_, kNew);
    ASSERT_TRUE(status.Ok()) << static_cast<int>(status.cause);
    EXPECT_EQ(ReadBytes(target_), kNew);
    // With a umask of 022 this is 0644.
    EXPECT_EQ(ModeOf(target_), 0666 & ~CurrentUmask());
    EXPECT_EQ(dir_.Names(), std::vector<std::string>{"fan.QMT"});
}

TEST_F(AtomicWriteTest, ReplacesAFileKeepingItsPermissionsAndOwner) {
    WriteBytes(target_, kOld);
    ASSERT_EQ(::chmod(target_.c_str(), 0640), 0);
    // Giving a file to another owner takes root, so ownership is checked only then.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(target_.c_str(), 65534, 65534), 0);
    }
    ASSERT_TRUE(WriteConfigFileAtomically(target_, kNew).Ok());
    EXPECT_EQ(ReadBytes(target_), kNew);
    EXPECT_EQ(ModeOf(target_), 0640U);
    if (root) {
        struct stat info {};
        ASSERT_EQ(::stat(target_.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, 65534U);
        EXPECT_EQ(info.st_gid, 65534U);
    }
    EXPECT_EQ(dir_.Names(), std::vector<std::string>{"fan.QMT"});
}

TEST_F(AtomicWriteTest, ReplacesTheFileASymbolicLinkNames) {
    WriteBytes(dir_ / "real.QMT", kOld);
    // The link is relative and resolves inside its own folder. The save has to change real.QMT and
    // leave the link a link, rather than put a plain file in its place.
    std::filesystem::create_symlink("real.QMT", target_);
    ASSERT_TRUE(WriteConfigFileAtomically(target_, kNew).Ok());
    EXPECT_TRUE(std::filesystem::is_symlink(target_));
    EXPECT_EQ(ReadBytes(dir_ / "real.QMT"), kNew);
}

TEST_F(AtomicWriteTest, WritesEverythingDespiteShortAndInterruptedWrites) {
    WriteBytes(target_, kOld);
    FaultyFileOps ops;
    // The 37 bytes take at least 13 successful writes, twelve of 3 bytes and one of 1, each after
    // an interrupted call.
    ops.maxChunk = 3;
    ops.interruptEveryWrite = true;
    ASSERT_TRUE(WriteConfigFileAtomically(target_, kNew, ops).Ok());
    EXPECT_EQ(ReadBytes(target_), kNew);
}

// Write and sync errors are all reported as DiskFull, even EIO, so osError is what tells them
// apart. Rename errors get a cause of their own.
TEST_F(AtomicWriteTest, AFailureLeavesTheOldFileAndNoTemporaryFile) {
    const struct {
        const char* name;
        void (*arrange)(FaultyFileOps&);
        FileErrorCause cause;
        int osError;
    } cases[] = {
        {"disk full half way", [](FaultyFileOps& o) { o.writeLimit = 12; },
         FileErrorCause::DiskFull, ENOSPC},
        {"device error at once",
         [](FaultyFileOps& o) {
             o.writeLimit = 0;
             o.writeError = EIO;
         },
         FileErrorCause::DiskFull, EIO},
        {"sync fails", [](FaultyFileOps& o) { o.fileFsyncError = EIO; }, FileErrorCause::DiskFull,
         EIO},
        {"target busy", [](FaultyFileOps& o) { o.renameError = EBUSY; },
         FileErrorCause::SharingViolation, EBUSY},
        {"rename refused", [](FaultyFileOps& o) { o.renameError = EACCES; },
         FileErrorCause::AccessDenied, EACCES},
    };
    for (const auto& c : cases) {
        // Restores the old text for each case, so that one case cannot hide the damage of another.
        WriteBytes(target_, kOld);
        FaultyFileOps ops;
        c.arrange(ops);
        const FileStatus status = WriteConfigFileAtomically(target_, kNew, ops);
        EXPECT_EQ(status.cause, c.cause) << c.name;
        EXPECT_EQ(status.osError, c.osError) << c.name;
        EXPECT_EQ(ReadBytes(target_), kOld) << c.name;
        EXPECT_EQ(dir_.Names(), std::vector<std::string>{"fan.QMT"}) << c.name;
    }
}

TEST_F(AtomicWriteTest, AFailedFolderSyncIsReportedThoughTheTextIsInPlace) {
    WriteBytes(target_, kOld);
    FaultyFileOps ops;
    // The folder is synced after the rename, so by the time this fails the new text already has
    // the target's name.
    ops.directoryFsyncError = EIO;
    EXPECT_EQ(WriteConfigFileAtomically(target_, kNew, ops).cause, FileErrorCause::DiskFull);
    EXPECT_EQ(ReadBytes(target_), kNew);
}

TEST_F(AtomicWriteTest, RefusesWhatCannotBeReplaced) {
    WriteBytes(dir_ / "plain.QMT", kOld);
    ASSERT_EQ(::mkdir((dir_ / "folder.QMT").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo((dir_ / "pipe.QMT").c_str(), 0644), 0);
    // A missing parent folder and a parent that is a plain file both count as a bad path.
    const struct {
        const char* name;
        FileErrorCause cause;
    } cases[] = {
        {"folder.QMT", FileErrorCause::AccessDenied},
        {"pipe.QMT", FileErrorCause::InvalidFile},
        {"no-such-folder/fan.QMT", FileErrorCause::BadPath},
        {"plain.QMT/fan.QMT", FileErrorCause::BadPath},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WriteConfigFileAtomically(dir_ / c.name, kNew).cause, c.cause) << c.name;
    }
    EXPECT_EQ(ReadBytes(dir_ / "plain.QMT"), kOld);
    EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"folder.QMT", "pipe.QMT", "plain.QMT"}));
}

TEST_F(AtomicWriteTest, WithoutWritePermissionNothingChanges) {
    ASSERT_EQ(::mkdir((dir_ / "shared").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((dir_ / "readonly").c_str(), 0755), 0);
    const auto shared = dir_ / "shared";
    const auto readonly = dir_ / "readonly";
    WriteBytes(readonly / "fan.QMT", kOld);
    WriteBytes(shared / "locked.QMT", kOld);
    // The unprivileged user must be able to pass through the temporary folder to reach the two
    // below it.
    ASSERT_EQ(::chmod(dir_.Path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
    // The file itself is writable, so a refusal here can come only from its folder. The folder is
    // locked after the file is in place.
    ASSERT_EQ(::chmod((readonly / "fan.QMT").c_str(), 0666), 0);
    ASSERT_EQ(::chmod(readonly.c_str(), 0555), 0);
    // The reverse case: the folder would allow a rename over this file, so the refusal has to come
    // from the file's own mode.
    ASSERT_EQ(::chmod((shared / "locked.QMT").c_str(), 0444), 0);

    // The exit code is the shared cause of both refusals. 100 means that even the allowed save
    // failed, and 101 that the two refusals had different causes.
    const auto code = testing::RunUnprivileged([&] {
        // Writing where it is allowed works, so the refusals below are the permissions'.
        if (!WriteConfigFileAtomically(shared / "new.QMT", kNew).Ok()) {
            return 100;
        }
        const FileStatus inFolder = WriteConfigFileAtomically(readonly / "fan.QMT", kNew);
        const FileStatus onFile = WriteConfigFileAtomically(shared / "locked.QMT", kNew);
        if (inFolder.cause != onFile.cause) {
            return 101;
        }
        return static_cast<int>(inFolder.cause);
    });
    if (code == testing::kChildCannotSetUp) {
        GTEST_SKIP() << "cannot run as an unprivileged user";
    }
    EXPECT_EQ(code, static_cast<int>(FileErrorCause::AccessDenied));
    EXPECT_EQ(ReadBytes(readonly / "fan.QMT"), kOld);
    EXPECT_EQ(ReadBytes(shared / "locked.QMT"), kOld);
    EXPECT_EQ(ModeOf(shared / "locked.QMT"), 0444U);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(readonly),
                            std::filesystem::directory_iterator()),
              1);
}

// On a real file system that is full: a small tmpfs mounted in a private mount namespace.
TEST_F(AtomicWriteTest, OnAFullFileSystemTheOldFileSurvives) {
    const auto mountPoint = dir_ / "small";
    ASSERT_EQ(::mkdir(mountPoint.c_str(), 0755), 0);
    enum Result { kPassed = 0, kWrongCause = 1, kOldChanged = 2, kLeftovers = 3, kNotFull = 4 };
    const auto code = testing::RunInChild([&] {
        // The private namespace keeps the mount out of the rest of the system and drops it when
        // the child ends. Propagation is turned off before the tmpfs is mounted, or the mount
        // could spread to the parent's namespace.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=16k") != 0) {
            return testing::kChildCannotSetUp;
        }
        const auto target = mountPoint / "fan.QMT";
        WriteBytes(target, kOld);
        {
            const UniqueFd filler(
                ::open((mountPoint / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
            const std::string block(512, 'x');
            // Fills the disk until a write fails; errno is read before the filler is closed, since
            // closing could change it.
            while (::write(filler.Get(), block.data(), block.size()) > 0) {
            }
            if (errno != ENOSPC) {
                return static_cast<int>(kNotFull);
            }
        }
        const FileStatus status = WriteConfigFileAtomically(target, kNew);
        if (status.cause != FileErrorCause::DiskFull || status.osError != ENOSPC) {
            // The casts give every return the type int, which the lambda's deduced return type
            // requires.
            return static_cast<int>(kWrongCause);
        }
        if (ReadBytes(target) != kOld) {
            return static_cast<int>(kOldChanged);
        }
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(mountPoint)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return static_cast<int>(
            names == std::vector<std::string>{"fan.QMT", "filler"} ? kPassed : kLeftovers);
    });
    if (code == testing::kChildCannotSetUp) {
        GTEST_SKIP() << "cannot mount a small tmpfs here";
    }
    EXPECT_EQ(code, kPassed) << "1 wrong cause, 2 old file changed, 3 leftovers, 4 not full";
}

}  // namespace
}  // namespace fancfg::config_file
