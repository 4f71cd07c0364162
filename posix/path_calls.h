#pragma once
// The system calls that take a file's name, for every layer. The tree's paths are UTF-8 text on
// both systems: Linux takes those bytes as they are, while Windows' narrow calls would read them
// in the ANSI code page and name another file, or none, for a character outside it; there each
// call here is the wide one, given the name in UTF-16.

#include <concepts>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace fancfg::posix {

// The system's path for UTF-8 text, and the UTF-8 text of a path. std::filesystem::path's own
// conversion from narrow text is the ANSI code page's on Windows: text goes through PathOf.
std::filesystem::path PathOf(std::string_view text);
std::string TextOf(const std::filesystem::path& path);

// open(2): a descriptor, or -1 with errno. Windows opens every file as bytes (no line-end
// translation) and keeps of `mode` only whether the owner may read and write.
int OpenPath(const std::filesystem::path& path, int flags, int mode = 0);

// stat(2)'s kind of what is at `path`, links followed; nullopt with errno when there is nothing
// there or the system cannot say.
enum class PathKind { Regular, Directory, Fifo, Other };
std::optional<PathKind> KindAt(const std::filesystem::path& path);

// mkdir(2): 0, or -1 with errno (EEXIST when something is there already). Windows has no use
// for `mode`: a new folder takes the security of the folder it is made in.
int MakeFolder(const std::filesystem::path& path, int mode);

// A path held as text is not taken as it is: it goes through PathOf.
template <typename T>
concept PathText = std::convertible_to<const T&, std::string_view>;
int OpenPath(const PathText auto&, int, int = 0) = delete;
std::optional<PathKind> KindAt(const PathText auto&) = delete;
int MakeFolder(const PathText auto&, int) = delete;

}  // namespace fancfg::posix
