// The calls that take a file's name, against real files with names beyond ASCII: what is made on
// disk bears the name the UTF-8 text spells (as the standard library reads UTF-8 itself), and is
// found again by it. The same tests run on Linux and, under Wine, on Windows.

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "posix/path_calls.h"
#include "posix/unique_fd.h"
#include "tests/config_file/temp_dir.h"

namespace fancfg::posix {
namespace {

using config_file::testing::ReadBytes;
using config_file::testing::TempDir;

struct Name {
    const char* label;
    std::u8string_view folder;
    std::u8string_view file;
};

// Within the ANSI code page of Western Windows, outside it, outside the BMP (a surrogate pair in
// UTF-16), and plain.
constexpr Name kNames[] = {
    {"Latin1", u8"Lüfter", u8"Lüfter-Einstellung.QMT"},
    {"GreekOutsideTheCodePage", u8"Ανεμιστήρες", u8"Lüfter-Ω.QMT"},
    {"Japanese", u8"設定フォルダ", u8"ファン設定.QMT"},
    {"BeyondTheBasicPlane", u8"\U0001F300-folder", u8"fan-\U0001F300.QMT"},
    {"Ascii", u8"plain", u8"plain.QMT"},
};

void PrintTo(const Name& name, std::ostream* out) {
    *out << name.label;
}

std::string Utf8(std::u8string_view text) {
    return {text.begin(), text.end()};
}

// The names in `folder`, as the standard library spells them.
std::vector<std::filesystem::path> NamesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename());
    }
    return names;
}

class PathCalls : public ::testing::TestWithParam<Name> {};

TEST_P(PathCalls, MakesAndOpensWhatTheTextNames) {
    const TempDir dir;
    const Name& name = GetParam();
    const std::string folder = TextOf(dir.Path()) + "/" + Utf8(name.folder);
    const std::string file = folder + "/" + Utf8(name.file);

    ASSERT_EQ(MakeFolder(PathOf(folder), 0700), 0) << std::strerror(errno);
    {
        const UniqueFd fd(OpenPath(PathOf(file), O_WRONLY | O_CREAT | O_EXCL, 0600));
        ASSERT_TRUE(fd.Valid()) << std::strerror(errno);
        ASSERT_EQ(::write(fd.Get(), "1\n", 2), 2);
    }

    EXPECT_EQ(NamesIn(dir.Path()), std::vector{std::filesystem::path(name.folder)});
    const std::filesystem::path made = dir.Path() / name.folder;
    EXPECT_EQ(NamesIn(made), std::vector{std::filesystem::path(name.file)});
    EXPECT_EQ(ReadBytes(made / name.file), "1\n");

    EXPECT_EQ(KindAt(PathOf(folder)), PathKind::Directory);
    EXPECT_EQ(KindAt(PathOf(file)), PathKind::Regular);
    const UniqueFd again(OpenPath(PathOf(file), O_RDONLY));
    EXPECT_TRUE(again.Valid()) << std::strerror(errno);
}

TEST_P(PathCalls, TextAndPathTurnIntoEachOther) {
    const Name& name = GetParam();
    const std::filesystem::path path = std::filesystem::path(name.folder) / name.file;
    EXPECT_EQ(PathOf(Utf8(path.u8string())), path);
    EXPECT_EQ(TextOf(path), Utf8(path.u8string()));
}

TEST_P(PathCalls, SaysWhatIsNotThere) {
    const TempDir dir;
    const Name& name = GetParam();
    const std::string folder = TextOf(dir.Path()) + "/" + Utf8(name.folder);

    errno = 0;
    EXPECT_FALSE(KindAt(PathOf(folder)).has_value());
    EXPECT_EQ(errno, ENOENT);
    errno = 0;
    EXPECT_EQ(OpenPath(PathOf(folder + "/" + Utf8(name.file)), O_WRONLY | O_CREAT, 0600), -1);
    EXPECT_EQ(errno, ENOENT);

    ASSERT_EQ(MakeFolder(PathOf(folder), 0700), 0) << std::strerror(errno);
    errno = 0;
    EXPECT_EQ(MakeFolder(PathOf(folder), 0700), -1);
    EXPECT_EQ(errno, EEXIST);
    errno = 0;
    EXPECT_EQ(OpenPath(PathOf(folder + "/" + Utf8(name.file)), O_RDONLY), -1);
    EXPECT_EQ(errno, ENOENT);
}

INSTANTIATE_TEST_SUITE_P(Names, PathCalls, ::testing::ValuesIn(kNames),
                         [](const ::testing::TestParamInfo<Name>& param) {
                             return std::string(param.param.label);
                         });

}  // namespace
}  // namespace fancfg::posix
