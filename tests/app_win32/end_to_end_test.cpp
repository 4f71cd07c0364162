// fancfg.exe's panel in this process (the host and the core's panel, as the program makes them)
// against the Linux simulated controller through a COM port Wine maps to its pseudo-terminal.
// scripts/test-windows.sh starts the controller and names the port (FANCFG_E2E_PORT), the
// file the controller writes what it hears to (FANCFG_E2E_SIM_LOG) and its scratch folder
// (FANCFG_E2E_SCRATCH), where the journal and the files go; without the first two the tests are
// skipped. The window is read back through the controls' own messages.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "app_win32/panel_host.h"
#include "journal/journal_location.h"
#include "panel_core/control_ids.h"
#include "panel_core/file_choosers.h"
#include "port_discovery/port_discovery.h"
#include "tests/win32_view/ui_wait.h"
#include "win32/wide_text.h"

namespace fancfg::app_win32 {
namespace {

namespace id = panel::id;
using win32_view::test::RunMessagesUntil;
using win32_view::test::WhenBoxShown;

// The choosers the test answers: the path it set, or a cancel.
struct AnsweredChoosers final : panel_core::FileChoosers {
    std::optional<std::string> open;
    std::optional<std::string> save;
    std::optional<std::string> ChooseOpenFile(std::string_view, std::string_view) override {
        return open;
    }
    std::optional<std::string> ChooseSaveFile(std::string_view, std::string_view,
                                              std::string_view) override {
        return save;
    }
};

std::string FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

class PanelOnSimulator : public ::testing::Test {
  protected:
    void SetUp() override {
        port_ = FromEnvironment("FANCFG_E2E_PORT");
        simLog_ = FromEnvironment("FANCFG_E2E_SIM_LOG");
        if (port_.empty() || simLog_.empty()) {
            GTEST_SKIP() << "no simulated controller named (scripts/test-windows.sh starts one)";
        }
        // The stage's own scratch folder when it names one, else the system's temporary one.
        const std::string stage = FromEnvironment("FANCFG_E2E_SCRATCH");
        scratch_ = (stage.empty() ? std::filesystem::temp_directory_path()
                                  : std::filesystem::path(win32::Widen(stage))) /
                   ("fancfg-e2e-" + std::to_string(::GetCurrentProcessId()));
        std::filesystem::create_directories(scratch_);
        panel::PanelSettings settings;
        settings.portDiscovery = std::make_shared<const port_discovery::PortDiscovery>(
            port_discovery::PortDiscovery::ForThisSystem());
        settings.journal = {journal::StoreKind::SqliteFile,
                            (scratch_ / "journal.sqlite3").string()};
        host_ = std::make_unique<PanelHost>(std::move(settings), &files_);
        ::ShowWindow(host_->Window(), SW_SHOW);
        ::UpdateWindow(host_->Window());
    }
    void TearDown() override {
        host_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(scratch_, ignored);
    }

    std::string Text(int control) const {
        return win32::Narrow(win32_view::test::TextOf(host_->Control(control)));
    }
    // The item a list shows, read from the combo box itself.
    std::string SelectedText(int control) const {
        const HWND box = host_->Control(control);
        const LRESULT index = ::SendMessageW(box, CB_GETCURSEL, 0, 0);
        if (index == CB_ERR) {
            return {};
        }
        std::wstring text(
            static_cast<std::size_t>(::SendMessageW(box, CB_GETLBTEXTLEN, index, 0)) + 1, L'\0');
        ::SendMessageW(box, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
        text.resize(text.size() - 1);
        return win32::Narrow(text);
    }
    // A box nobody expects would hold the test until someone answers it: it is dismissed, and
    // what it said fails the test.
    void WithoutBox(const std::function<void()>& act) {
        std::string said;
        {
            const WhenBoxShown unexpected(
                host_->Window(),
                [&](HWND box) {
                    said = win32::Narrow(win32_view::test::AllTexts(box));
                    ::PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
                },
                host_->Window());
            act();
        }
        EXPECT_EQ(said, "") << "a box nobody expected";
    }
    void Click(int control) {
        WithoutBox([&] { ::SendMessageW(host_->Control(control), BM_CLICK, 0, 0); });
    }
    // A pick from the closed list, as the arrow keys make it.
    void Choose(int control, int index) {
        WithoutBox([&] {
            ::SendMessageW(host_->Control(control), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
            ::SendMessageW(host_->Window(), WM_COMMAND, MAKEWPARAM(control, CBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(host_->Control(control)));
        });
    }
    // Typed into the port box's edit, over what it showed.
    void TypePort(const std::string& name) {
        COMBOBOXINFO parts{};
        parts.cbSize = sizeof parts;
        ::GetComboBoxInfo(host_->Control(id::kPort), &parts);
        ::SendMessageW(parts.hwndItem, EM_SETSEL, 0, -1);
        for (const wchar_t c : win32::Widen(name)) {
            ::SendMessageW(parts.hwndItem, WM_CHAR, c, 1);
        }
    }
    // What the controller has said it heard so far.
    std::string Heard() const {
        std::ifstream file(simLog_, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    bool HearsAfter(std::size_t from, std::string_view line) {
        return RunMessagesUntil([&] { return Heard().find(line, from) != std::string::npos; });
    }
    void OpenPort() {
        TypePort(port_);
        ASSERT_EQ(host_->PortBox().Text(), port_);
        const std::size_t from = Heard().size();
        Click(id::kOpen);
        ASSERT_TRUE(HearsAfter(from, "get firmware version")) << Heard();
        ASSERT_TRUE(RunMessagesUntil([this] { return Text(id::kFirmwareVersion) == "FW1.3"; }))
            << Text(id::kFirmwareVersion);
    }
    void GetAll() {
        const std::size_t from = Heard().size();
        Click(id::kGetAll);
        ASSERT_TRUE(HearsAfter(from, "get all ->"));
        ASSERT_TRUE(
            RunMessagesUntil([this] { return SelectedText(id::kCanInput) == "Coolant Temp"; }));
    }

    AnsweredChoosers files_;
    std::unique_ptr<PanelHost> host_;
    std::string port_;
    std::string simLog_;
    std::filesystem::path scratch_;
};

TEST_F(PanelOnSimulator, GetAllAChangeWithVerifyAndSetAllWithItsProof) {
    ASSERT_NO_FATAL_FAILURE(OpenPort());
    ASSERT_NO_FATAL_FAILURE(GetAll());
    EXPECT_EQ(SelectedText(id::kInputSelection), "PWM");
    EXPECT_EQ(SelectedText(id::kPwmOutputFrequency), "1KHz");

    // A row's change goes out at once; Verify reads it back into the row.
    const int other = host_->SelectedIndex(id::kStartRunTime) == 0 ? 1 : 0;
    const std::string chosen = host_->ItemText(id::kStartRunTime, other);
    std::size_t from = Heard().size();
    Choose(id::kStartRunTime, other);
    ASSERT_TRUE(HearsAfter(from, "set StartRunTime = ")) << Heard().substr(from);
    from = Heard().size();
    Click(id::kVerifyStartRunTime);
    ASSERT_TRUE(HearsAfter(from, "get StartRunTime -> "));
    EXPECT_TRUE(RunMessagesUntil([&] { return Text(id::kStartRunTimeResult) == chosen; }))
        << Text(id::kStartRunTimeResult) << " for " << chosen;

    // Set All reads the unit, writes the record and proves it by the read-back.
    from = Heard().size();
    Click(id::kSetAll);
    EXPECT_TRUE(RunMessagesUntil([this] { return Text(id::kStatus) == "Set All: 11 of 11 taken"; }))
        << Text(id::kStatus);
    EXPECT_NE(Heard().find("set all ", from), std::string::npos) << Heard().substr(from);
    EXPECT_EQ(Text(id::kStartRunTimeResult), chosen);

    // The Communication Log window shows the run's rows.
    host_->OnWindowCommand(win32_view::WindowCommand::CommLog);
    const auto* log = host_->Windows().CommLogIfOpen();
    ASSERT_NE(log, nullptr);
    EXPECT_NE(::IsWindowVisible(log->Handle()), FALSE);
    const HWND rows =
        ::GetDlgItem(log->Handle(), static_cast<int>(win32_windows::CommLogControl::Rows));
    ASSERT_TRUE(RunMessagesUntil([&] { return ::SendMessageW(rows, LVM_GETITEMCOUNT, 0, 0) > 0; }));
    EXPECT_EQ(static_cast<std::size_t>(::SendMessageW(rows, LVM_GETITEMCOUNT, 0, 0)),
              log->Rows().ShownCount());

    // The journal in the scratch folder holds the reads and the write; History lists them.
    host_->OnWindowCommand(win32_view::WindowCommand::History);
    const auto* history = host_->Windows().HistoryIfOpen();
    ASSERT_NE(history, nullptr);
    const HWND entries =
        ::GetDlgItem(history->Handle(), static_cast<int>(win32_windows::HistoryControl::Rows));
    // Get All's read, Set All's read before the write, and the write.
    EXPECT_TRUE(RunMessagesUntil([&] {
        return ::SendMessageW(entries, LVM_GETITEMCOUNT, 0, 0) >= 3;
    })) << ::SendMessageW(entries, LVM_GETITEMCOUNT, 0, 0)
        << " entries; "
        << win32::Narrow(win32_view::test::TextOf(::GetDlgItem(
               history->Handle(), static_cast<int>(win32_windows::HistoryControl::Status))));
    EXPECT_TRUE(std::filesystem::exists(scratch_ / "journal.sqlite3"));
}

TEST_F(PanelOnSimulator, SaveAsAndOpenFileGoThroughTheChoosersAndEscapeAsksWhileAnOutputIsDriven) {
    ASSERT_NO_FATAL_FAILURE(OpenPort());
    ASSERT_NO_FATAL_FAILURE(GetAll());

    const std::filesystem::path saved = scratch_ / "unit.QMT";
    files_.save = saved.string();
    Click(id::kSaveAsFile);
    ASSERT_TRUE(RunMessagesUntil([&] { return std::filesystem::exists(saved); }));
    std::ifstream file(saved);
    int lines = 0;
    for (std::string line; std::getline(file, line);) {
        ++lines;
    }
    EXPECT_EQ(lines, 11);

    // The file's values come back into the panel (its question, if any, answered yes).
    const std::string inFile = SelectedText(id::kStartRunTime);
    const int other = host_->SelectedIndex(id::kStartRunTime) == 0 ? 1 : 0;
    Choose(id::kStartRunTime, other);
    files_.open = saved.string();
    {
        const WhenBoxShown answer(
            host_->Window(), [](HWND box) { ::PostMessageW(box, TDM_CLICK_BUTTON, IDYES, 0); },
            host_->Window());
        ::SendMessageW(host_->Control(id::kOpenFile), BM_CLICK, 0, 0);
        EXPECT_TRUE(RunMessagesUntil([&] { return SelectedText(id::kStartRunTime) == inFile; }))
            << SelectedText(id::kStartRunTime) << "; " << Text(id::kStatus) << "; acted "
            << answer.Acted();
    }

    // With the relay on, Escape asks before the panel goes; switching off is heard.
    std::size_t from = Heard().size();
    Click(id::kAuxRelayOn);
    ASSERT_TRUE(HearsAfter(from, "aux relay ON")) << Heard().substr(from);
    from = Heard().size();
    std::wstring asked;
    const WhenBoxShown answer(
        host_->Window(),
        [&](HWND box) {
            asked = win32_view::test::AllTexts(box);
            ::PostMessageW(box, TDM_CLICK_BUTTON, 100, 0);  // the first choice
        },
        host_->Window());
    ::PostMessageW(host_->Control(id::kPort), WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_EQ(host_->DoModal(), IDCANCEL);
    EXPECT_TRUE(answer.Acted());
    EXPECT_NE(asked.find(L"Switch Off and Quit"), std::wstring::npos);
    EXPECT_TRUE(HearsAfter(from, "aux relay OFF")) << Heard().substr(from);
}

}  // namespace
}  // namespace fancfg::app_win32
