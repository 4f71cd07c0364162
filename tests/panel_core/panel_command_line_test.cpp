/*
 * Holds the panel's command line parser to the options each system offers and to the exact wording
 * of its refusals. Each test fills in a SystemOptions, parses a short argument list and looks at
 * the resulting action, fields or error. The same arguments are often parsed again with default
 * options, which shows that acceptance comes from the system and not from the parser alone.
 */
#include "panel_core/panel_command_line.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace fancfg::panel_core {
namespace {

using Action = PanelCommandLine::Action;

// The defaulted SystemOptions stands for a system with no extras, which the refusal checks rely
// on.
PanelCommandLine Parse(std::vector<std::string_view> args, const SystemOptions& system = {}) {
    return ParsePanelCommandLine(args, system);
}

// What only one system's program takes is refused by another's, as any unknown option is.
TEST(PanelCommandLine, TakesWhatItsSystemOffersAndRefusesTheRest) {
    SystemOptions windows;
    windows.slashHelp = true;
    EXPECT_EQ(Parse({"/?"}, windows).action, Action::Help);
    EXPECT_EQ(Parse({"/?"}).error, "unknown option '/?'");

    SystemOptions simulating;
    simulating.simulate = true;
    const PanelCommandLine simulated = Parse({"--simulate"}, simulating);
    EXPECT_EQ(simulated.action, Action::Run);
    EXPECT_TRUE(simulated.simulate);
    EXPECT_EQ(Parse({"--simulate"}).error, "unknown option '--simulate'");

    SystemOptions toolkit;
    // The callback sees the arguments from the current one onwards and answers how many belong to
    // the toolkit, the option itself included, or nullopt to decline. Here "-style" with "fusion"
    // gives 2, so parsing goes on at "--log".
    toolkit.toolkitOption =
        [](std::span<const std::string_view> rest) -> std::optional<std::size_t> {
        if (rest[0] == "-style") {
            return rest.size() > 1 ? std::optional<std::size_t>(2) : std::nullopt;
        }
        return std::nullopt;
    };
    const PanelCommandLine styled = Parse({"-style", "fusion", "--log", "x.log"}, toolkit);
    ASSERT_EQ(styled.action, Action::Run) << styled.error;
    EXPECT_EQ(styled.toolkitArgs, (std::vector<std::string>{"-style", "fusion"}));
    EXPECT_EQ(styled.logPath, "x.log");
    EXPECT_EQ(Parse({"-style", "fusion"}).error, "unknown option '-style'");
}

TEST(PanelCommandLine, SaysWhichValueIsMissingInTheFormsItsSystemTakes) {
    SystemOptions withServer;
    withServer.journalForms = "PATH, postgresql://... or none";
    EXPECT_EQ(Parse({"--journal"}, withServer).error,
              "--journal needs PATH, postgresql://... or none");
    EXPECT_EQ(Parse({"--journal="}).error, "--journal needs PATH or none");
    EXPECT_EQ(Parse({"--log"}).error, "--log needs a FILE");
    EXPECT_EQ(Parse({"--port"}).error, "--port needs COMn=PATH");
    // An empty value after "=" counts as given but malformed for --port, while --journal= above is
    // treated as a missing value.
    EXPECT_EQ(Parse({"--port="}).error, "--port expects COMn=PATH with n from 1 to 255, not ''");
}

}  // namespace
}  // namespace fancfg::panel_core
