// The file choosers on Win32: the system's own Open and Save As dialogs, filled in and accepted
// from a timer as the user would, in a temporary folder of the test's own.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "panel_core/file_notices.h"
#include "tests/config_file/temp_dir.h"
#include "tests/win32_view/recording_panel.h"
#include "tests/win32_view/ui_wait.h"
#include "win32/wide_text.h"
#include "win32_view/file_choosers.h"

namespace fancfg::win32_view::test {
namespace {

// The file name field of the system's file dialogs (explorer style, and the older one).
constexpr int kFileNameCombo = 0x47c;
constexpr int kFileNameEdit = 0x480;
constexpr int kFileTypeCombo = 0x470;

class FileChoosersTest : public testing::Test {
  protected:
    void SetUp() override {
        key = L"Software\\fancfg-tests\\recent-" + std::to_wstring(::GetCurrentProcessId());
    }
    void TearDown() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\fancfg-tests"); }

    // Types the name into the dialog and accepts it, after reading its file type.
    std::function<void(HWND)> Type(const std::wstring& name) {
        return [this, name](HWND box) {
            wchar_t type[128] = {};
            ::GetDlgItemTextW(box, kFileTypeCombo, type, 128);
            fileType = type;
            if (::GetDlgItem(box, kFileNameCombo) != nullptr) {
                ::SetDlgItemTextW(box, kFileNameCombo, name.c_str());
            } else {
                ::SetDlgItemTextW(box, kFileNameEdit, name.c_str());
            }
            ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        };
    }

    RecordingPanel panel;
    config_file::testing::TempDir folder;
    std::wstring key;
    std::wstring fileType;
};

std::wstring Windows(const std::string& path) {
    std::wstring wide = win32::Widen(path);
    for (wchar_t& c : wide) {
        if (c == L'/') {
            c = L'\\';
        }
    }
    return wide;
}

TEST_F(FileChoosersTest, OpenShowsTheConfigFilesAndGivesTheChosenFile) {
    const std::string file = (folder / "unit.QMT").string();
    std::ofstream(file) << "1\n";
    Win32FileChoosers choosers(panel.Window(), RecentFolder(key));
    const WhenBoxShown answer(panel.Window(), Type(Windows(file)), panel.Window());
    const auto chosen = choosers.ChooseOpenFile(panel::kConfigFilterName, panel::kConfigSuffix);
    ASSERT_TRUE(answer.Acted());
    EXPECT_EQ(fileType, L"CONFIG (*.QMT)");
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(Windows(*chosen), Windows(file));
    // The next dialog starts where this one chose.
    EXPECT_EQ(RecentFolder(key).StartFolder(), Windows(folder.Path().string()));
}

TEST_F(FileChoosersTest, SaveAsPutsTheSuffixOnANameTypedWithoutOne) {
    Win32FileChoosers choosers(panel.Window(), RecentFolder(key));
    const std::wstring typed = Windows(folder.Path().string()) + L"\\saved";
    const WhenBoxShown answer(panel.Window(), Type(typed), panel.Window());
    const auto chosen =
        choosers.ChooseSaveFile(panel::kConfigFilterName, panel::kConfigSuffix, "unit.QMT");
    ASSERT_TRUE(answer.Acted());
    ASSERT_TRUE(chosen.has_value());
    // Wine's dialog appends the filter's suffix in small letters; Windows' file names do not
    // tell the two apart.
    EXPECT_EQ(
        ::CompareStringOrdinal(Windows(*chosen).c_str(), -1, (typed + L".QMT").c_str(), -1, TRUE),
        CSTR_EQUAL)
        << *chosen;
}

TEST_F(FileChoosersTest, ACancelledChooserGivesNothing) {
    Win32FileChoosers choosers(panel.Window(), RecentFolder(key));
    const WhenBoxShown answer(
        panel.Window(),
        [](HWND box) { ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); },
        panel.Window());
    EXPECT_FALSE(
        choosers.ChooseOpenFile(panel::kConfigFilterName, panel::kConfigSuffix).has_value());
    EXPECT_TRUE(answer.Acted());
}

TEST(RecentFolderTest, WithoutAFolderKeptTheDocumentsFolderIsTheStart) {
    const RecentFolder recent(L"Software\\fancfg-tests\\never-written");
    const std::wstring start = recent.StartFolder();
    EXPECT_FALSE(start.empty());
    const DWORD attributes = ::GetFileAttributesW(start.c_str());
    EXPECT_NE(attributes & FILE_ATTRIBUTE_DIRECTORY, 0U);
}

TEST(FileFilterTest, TheFilterNamesTheSuffixAndMatchesIt) {
    EXPECT_EQ(FileFilter("CONFIG", "QMT"), std::wstring(L"CONFIG (*.QMT)\0*.QMT\0", 21));
}

}  // namespace
}  // namespace fancfg::win32_view::test
