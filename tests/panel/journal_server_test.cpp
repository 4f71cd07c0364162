// The panel with its journal on a PostgreSQL server of the test's own: a server that stops
// answering (SIGSTOP) never stops the work, the panel says so once the bound has passed, and
// History says the server does not answer; no text shows the URL's password.

#include <gmock/gmock.h>

#include <QLabel>
#include <QTest>
#include <string>

#include "panel/history_window.h"
#include "tests/journal/pg_server.h"
#include "tests/panel/connected_panel.h"
#include "tests/support/parameter_counts.h"

namespace fancfg::panel::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The password in two forms of the URL (after the user, percent-encoded); the server trusts
// local users, so it is taken and ignored.
constexpr const char* kPassword = "pa:ss%77d";
constexpr std::array<const char*, 3> kPasswordParts{"pa:ss", "ss%77d", "ssw"};

class ServerJournalPanel : public ConnectedPanel {
  protected:
    ServerJournalPanel() {
        const std::string uri = server.Uri();
        panelOptions.journal = {journal::StoreKind::Postgresql,
                                std::string("postgresql://fancfg:") + kPassword +
                                    "@/postgres?host=" + uri.substr(uri.find("host=") + 5) +
                                    "&connect_timeout=1"};
    }
    void SetUp() override {
        if (!server.Problem().empty()) {
            GTEST_SKIP() << "no PostgreSQL server for the test: " << server.Problem();
        }
        ConnectedPanel::SetUp();
    }
    void TearDown() override {
        server.Freeze(false);
        ConnectedPanel::TearDown();
    }

    HistoryWindow& OpenHistory() {
        QTest::keyClick(&Dlg(), Qt::Key_H, Qt::ControlModifier);
        HistoryWindow* window = Dlg().HistoryWindowIfOpen();
        EXPECT_NE(window, nullptr);
        EXPECT_TRUE(PumpUntil([window] { return window->Listings() > 0; }));
        return *window;
    }
    static void ExpectNoPassword(const std::string& text) {
        for (const char* part : kPasswordParts) {
            EXPECT_THAT(text, Not(HasSubstr(part)));
        }
    }

    journal::testing::PgServer server;
};

TEST_F(ServerJournalPanel, HistoryShowsWhereTheJournalIsWithoutThePassword) {
    const HistoryWindow& window = OpenHistory();
    const std::string status = window.StatusLabel()->text().toStdString();
    EXPECT_THAT(status, ::testing::StartsWith("0 entries"));
    EXPECT_THAT(status, HasSubstr(" in postgresql://fancfg:***@/postgres?host="));
    ExpectNoPassword(status);
}

// The server stopped before the panel's first entry: it accepts the connection and answers
// nothing.
class FrozenServerPanel : public ServerJournalPanel {
  protected:
    void SetUp() override {
        ServerJournalPanel::SetUp();
        if (!IsSkipped()) {
            ASSERT_TRUE(server.Freeze(true));
        }
    }
};

TEST_F(FrozenServerPanel, TheWorkGoesOnAndThePanelSaysTheServerDidNotAnswer) {
    Connect();
    Click(id::kGetAll);
    ASSERT_TRUE(PumpUntil([this] { return Enabled(id::kSetAll); }));
    Click(id::kSetAll);
    EXPECT_TRUE(PumpUntil([this] { return Text(id::kStatus) == test_support::AllTakenSummary(); }));

    ASSERT_TRUE(PumpUntil([this] { return !Messages().empty(); }));
    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
    EXPECT_THAT(messages[0], HasSubstr("(the journal server did not answer within 1 s)"));
    EXPECT_THAT(messages[0], HasSubstr("the work goes on"));
    EXPECT_THAT(messages[0], HasSubstr("postgresql://fancfg:***@"));
    ExpectNoPassword(messages[0]);
}

TEST_F(FrozenServerPanel, HistorySaysTheServerDoesNotAnswer) {
    const HistoryWindow& window = OpenHistory();
    const std::string status = window.StatusLabel()->text().toStdString();
    EXPECT_THAT(status, ::testing::StartsWith("The journal server does not answer"));
    EXPECT_THAT(status, HasSubstr("within 1 s"));
    EXPECT_THAT(status, HasSubstr("postgresql://fancfg:***@"));
    ExpectNoPassword(status);
}

}  // namespace
}  // namespace fancfg::panel::testing
