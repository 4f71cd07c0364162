/*
 * Pins the numbers that users see for file errors: first the step from errno to cause, then the
 * message text built from a cause.
 */
#include "config_file/file_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace fancfg::config_file {
namespace {

TEST(CauseFromErrno, MapsSystemErrorsToTheReportedCauses) {
    // Several errors share a cause, such as ENOTDIR and ELOOP with 3. EXDEV, EINVAL and even 0
    // give 1, the general cause.
    const struct {
        int osError;
        int cause;
    } cases[] = {
        {ENOENT, 2},  {ENOTDIR, 3}, {ENAMETOOLONG, 3}, {ELOOP, 3},   {EMFILE, 4},
        {ENFILE, 4},  {EACCES, 5},  {EPERM, 5},        {EROFS, 5},   {EISDIR, 5},
        {EIO, 10},    {EBUSY, 11},  {ETXTBSY, 11},     {EAGAIN, 12}, {ENOSPC, 13},
        {EDQUOT, 13}, {EXDEV, 1},   {EINVAL, 1},       {0, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<int>(CauseFromErrno(c.osError)), c.cause) << "errno " << c.osError;
    }
}

TEST(FileErrorMessage, NamesTheCauseAndEndsWithALineFeed) {
    // The line feed is part of the returned text, so a caller need not add one.
    EXPECT_EQ(FileErrorMessage(FileErrorCause::DiskFull), "File could not be opened, cause 13\n");
    EXPECT_EQ(FileErrorMessage(FileErrorCause::FileNotFound),
              "File could not be opened, cause 2\n");
    EXPECT_EQ(kErrorOpeningFile, "Error Opening File");
}

}  // namespace
}  // namespace fancfg::config_file
