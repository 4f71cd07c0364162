#pragma once
// The journal's files on the system that keeps them: made for the user alone, and the system's
// reasons for a failed write that a technician can mend. Paths are UTF-8.

#include <string>

namespace fancfg::journal {

// Makes the folders `path` goes in; those made are the user's alone. Failures are left to the
// opening of the file to report.
void MakeFoldersFor(const std::string& path);

// Makes `path` an empty file of the user's alone, unless something is there already. An empty
// file is a valid new database.
void MakePrivateFile(const std::string& path);

// Whether nothing is at `path`; false when that cannot be known.
bool NothingAt(const std::string& path);

// What the system's error code SQLite last saw (sqlite3_system_errno: errno on Linux, the last
// error on Windows) says of a failed write.
enum class SystemCause { Other, DiskFull, ReadOnly };
SystemCause CauseOf(int systemError);

// Whether the file system that holds (or would hold) `path` is mounted read-only.
bool OnReadOnlyFileSystem(const std::string& path);

}  // namespace fancfg::journal
