/*
 * Checks how argument lists become a CommandLine: the chosen action, the port map, the log and
 * journal settings, the arguments kept for Qt and the error text. The tests pass literal lists
 * through Parse and inspect the returned value. A mistake shows as Action::Error with a message in
 * error, not as an exception.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace fancfg::app {
namespace {

// Takes a vector so that a test can write its arguments as a braced list; the program name is not
// part of it.
CommandLine Parse(std::vector<std::string_view> args) {
    return ParseCommandLine(args);
}

TEST(CommandLine, NoOptionsRunsThePanelWithTheUsualPorts) {
    const CommandLine line = Parse({});
    EXPECT_EQ(line.action, CommandLine::Action::Run);
    EXPECT_FALSE(line.simulate);
    EXPECT_EQ(line.portNames.Resolve("COM1"), "/dev/ttyS0");
}

TEST(CommandLine, PortMappingsInBothSpellingsAndSimulate) {
    // The second mapping holds two equals signs and a lower-case name: the first sign ends the
    // option, the next one splits name from path, and the port must still be found as COM4.
    const CommandLine line =
        Parse({"--port", "COM3=/dev/ttyUSB0", "--simulate", "--port=com4=/tmp/x"});
    ASSERT_EQ(line.action, CommandLine::Action::Run) << line.error;
    EXPECT_TRUE(line.simulate);
    EXPECT_EQ(line.portNames.Resolve("COM3"), "/dev/ttyUSB0");
    EXPECT_EQ(line.portNames.Resolve("COM4"), "/tmp/x");
    // An unmapped name keeps its default, numbered one below the COM port, even while other names
    // are mapped.
    EXPECT_EQ(line.portNames.Resolve("COM5"), "/dev/ttyS4");
}

TEST(CommandLine, LogFileInBothSpellings) {
    EXPECT_EQ(Parse({}).logPath, "");
    EXPECT_EQ(Parse({"--log", "/tmp/link.log"}).logPath, "/tmp/link.log");
    EXPECT_EQ(Parse({"--log=/tmp/a b.log", "--simulate"}).logPath, "/tmp/a b.log");
}

TEST(CommandLine, JournalInBothSpellings) {
    EXPECT_EQ(Parse({}).journal, "");
    EXPECT_EQ(Parse({"--journal", "none"}).journal, "none");
    // Only the first equals sign ends the option name; the one inside the URL's query belongs to
    // the value.
    EXPECT_EQ(Parse({"--journal=postgresql:///fancfg?host=/run/pg", "--simulate"}).journal,
              "postgresql:///fancfg?host=/run/pg");
}

TEST(CommandLine, HelpAndVersionWinOverWhatFollows) {
    EXPECT_EQ(Parse({"--help", "--bogus"}).action, CommandLine::Action::Help);
    EXPECT_EQ(Parse({"-h"}).action, CommandLine::Action::Help);
    EXPECT_EQ(Parse({"--version"}).action, CommandLine::Action::Version);
    EXPECT_EQ(VersionLine(), "fancfg V2.18");
}

TEST(CommandLine, ListPortsAndQtsOwnOptionsForTheToolkit) {
    EXPECT_EQ(Parse({"--list-ports"}).action, CommandLine::Action::ListPorts);
    // Toolkit options are mixed with --simulate to show that they are kept in order, values
    // included, while the program's own option is taken out.
    const CommandLine line = Parse({"-style", "Fusion", "--simulate", "-reverse",
                                    "-stylesheet=dark.qss", "--platform", "offscreen"});
    ASSERT_EQ(line.action, CommandLine::Action::Run) << line.error;
    EXPECT_TRUE(line.simulate);
    EXPECT_EQ(line.toolkitArgs, (std::vector<std::string>{"-style", "Fusion", "-reverse",
                                                          "-stylesheet=dark.qss", "--platform",
                                                          "offscreen"}));
    EXPECT_EQ(Parse({"-style"}).action, CommandLine::Action::Error) << "a value is missing";
    EXPECT_EQ(Parse({"-reverse=yes"}).action, CommandLine::Action::Error);
}

TEST(CommandLine, MistakesAreErrorsThatNameThem) {
    struct Case {
        std::vector<std::string_view> args;
        // Text that must appear somewhere in the error message.
        std::string_view mentions;
    };
    const std::vector<Case> cases{
        {{"--bogus"}, "--bogus"},
        {{"--port"}, "COMn=PATH"},
        {{"--port", "COM0=/dev/x"}, "COM0=/dev/x"},
        {{"--port", "/dev/x"}, "/dev/x"},
        {{"--port=COM2"}, "COM2"},
        {{"--log"}, "--log needs a FILE"},
        {{"--log="}, "--log needs a FILE"},
        {{"--logfile"}, "--logfile"},
        {{"--journal"}, "--journal needs PATH"},
        {{"--journal="}, "--journal needs PATH"},
        {{"extra"}, "extra"},
    };
    for (const auto& c : cases) {
        const CommandLine line = Parse(c.args);
        EXPECT_EQ(line.action, CommandLine::Action::Error) << c.mentions;
        EXPECT_NE(line.error.find(c.mentions), std::string::npos) << line.error;
    }
}

}  // namespace
}  // namespace fancfg::app
