/*
 * Checks how a failed file operation is reported, from the system's error number to the text
 * shown. An errno value is first reduced to a numbered cause, and that number appears in a fixed
 * first line. The words after it come from the cause and the errno value together, with the path
 * filled in where it helps. The same words can stand below the numbered line or on it.
 */
#include "config_file/file_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace fancfg::config_file {
namespace {

TEST(CauseFromErrno, MapsSystemErrorsToTheReportedCauses) {
    // The causes are written as plain numbers because the number itself is shown to the user.
    // Several errors share one cause, and both errors without a cause of their own, such as EXDEV,
    // and an errno of 0 give 1.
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
    // Without a path there is only the numbered line, and it ends with a line feed. The form that
    // takes a status and a path puts its words after that line feed and adds none at the end.
    EXPECT_EQ(FileErrorMessage(FileErrorCause::DiskFull), "File could not be opened, cause 13\n");
    EXPECT_EQ(FileErrorMessage(FileErrorCause::FileNotFound),
              "File could not be opened, cause 2\n");
    EXPECT_EQ(kErrorOpeningFile, "Error Opening File");
}

// Below the fixed first line, what the technician can act on: the system error in words when
// there is one, else the cause.
TEST(FileErrorMessage, SaysTheCauseInWordsBelowTheNumberedLine) {
    // Neither half of the status is enough alone. ENOENT speaks of the file under FileNotFound but
    // of the folder under BadPath, and DiskFull with EIO keeps the number 13 while the words
    // follow the input/output error. With an errno of 0 the cause supplies the words. The last
    // case expects the C library's own English text, so it depends on the locale.
    const struct {
        const char* name;
        FileStatus status;
        const char* expected;
    } cases[] = {
        {"missing file",
         {FileErrorCause::FileNotFound, ENOENT},
         "File could not be opened, cause 2\nThe file does not exist."},
        {"missing folder",
         {FileErrorCause::BadPath, ENOENT},
         "File could not be opened, cause 3\nThe folder \"/srv/cfg\" does not exist."},
        {"permission",
         {FileErrorCause::AccessDenied, EACCES},
         "File could not be opened, cause 5\nPermission denied: this user may not use "
         "\"/srv/cfg/a.QMT\"; the file and its folder \"/srv/cfg\" must allow it, or choose "
         "another place."},
        {"read-only disk",
         {FileErrorCause::AccessDenied, EROFS},
         "File could not be opened, cause 5\nThe disk is read-only: nothing can be written to "
         "\"/srv/cfg/a.QMT\"."},
        {"full disk",
         {FileErrorCause::DiskFull, ENOSPC},
         "File could not be opened, cause 13\nThe disk is full."},
        {"write failure of another kind",
         {FileErrorCause::DiskFull, EIO},
         "File could not be opened, cause 13\nThe disk reported an input/output error."},
        {"no system error",
         {FileErrorCause::InvalidFile, 0},
         "File could not be opened, cause 6\n\"/srv/cfg/a.QMT\" is not a regular file (a "
         "device, a pipe or a socket)."},
        {"an error without words of its own",
         {FileErrorCause::Generic, EXDEV},
         "File could not be opened, cause 1\nThe system says: Invalid cross-device link."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileErrorMessage(c.status, "/srv/cfg/a.QMT"), c.expected) << c.name;
    }
}

// Here a colon and a space replace the line feed, so the result stays on a single line.
TEST(FileErrorLine, PutsTheWordsOnTheNumberedLine) {
    EXPECT_EQ(FileErrorLine({FileErrorCause::FileNotFound, ENOENT}, "a.QMT"),
              "File could not be opened, cause 2: The file does not exist.");
}

}  // namespace
}  // namespace fancfg::config_file
