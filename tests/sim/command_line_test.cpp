/*
 * Checks how the simulator's arguments become either a CommandLine or a CommandLineError, the two
 * alternatives ParseCommandLine returns. The cases cover the defaults, the options set together,
 * refused input and the help text.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "sim/command_line.h"

namespace fancfg::sim {
namespace {

using namespace std::chrono_literals;

// Lets a test write its arguments as a braced list; the views point at string literals, so they
// stay valid after the call.
std::variant<CommandLine, CommandLineError> Parse(std::vector<std::string_view> args) {
    return ParseCommandLine(args);
}

TEST(CommandLineTest, DefaultsServeCleanlyAndLog) {
    const auto parsed = Parse({});
    ASSERT_TRUE(std::holds_alternative<CommandLine>(parsed));
    const auto& line = std::get<CommandLine>(parsed);
    EXPECT_EQ(line.options.firmware, "FW1.3");
    EXPECT_EQ(line.options.replyDelay, 0ms);
    EXPECT_FALSE(line.options.dropReplies);
    EXPECT_EQ(line.options.garbageBytes, 0u);
    EXPECT_EQ(line.options.splitPause, 0ms);
    EXPECT_FALSE(line.options.doubleReplies);
    // The log is a callable that is set by default, and --quiet leaves it empty.
    EXPECT_TRUE(static_cast<bool>(line.options.log));
    EXPECT_TRUE(line.linkPath.empty());
    EXPECT_FALSE(line.help);
    EXPECT_FALSE(line.version);
}

// Mixes the two ways of giving a value, "--delay 250" and "--garbage=9". Help and version are only
// flags in the result and do not stop the parsing of the rest.
TEST(CommandLineTest, EveryOptionIsApplied) {
    const auto parsed =
        Parse({"--link", "/tmp/fan0", "--firmware=AB1", "--delay", "250", "--drop", "--garbage=9",
               "--split", "40", "--double", "--quiet", "--help", "--version"});
    // The message is read only when the assertion fails; on success std::get would throw, as the
    // variant then holds the other type.
    ASSERT_TRUE(std::holds_alternative<CommandLine>(parsed))
        << std::get<CommandLineError>(parsed).message;
    const auto& line = std::get<CommandLine>(parsed);
    EXPECT_EQ(line.linkPath, "/tmp/fan0");
    EXPECT_EQ(line.options.firmware, "AB1");
    EXPECT_EQ(line.options.replyDelay, 250ms);
    EXPECT_TRUE(line.options.dropReplies);
    EXPECT_EQ(line.options.garbageBytes, 9u);
    EXPECT_EQ(line.options.splitPause, 40ms);
    EXPECT_TRUE(line.options.doubleReplies);
    EXPECT_FALSE(static_cast<bool>(line.options.log));
    EXPECT_TRUE(line.help);
    EXPECT_TRUE(line.version);
}

TEST(CommandLineTest, BadArgumentsAreRefusedWithAReason) {
    // Covers an unknown name, a missing or empty value, a negative number, trailing letters,
    // numbers above the limit, a firmware text of six characters and a flag given a value.
    const std::vector<std::vector<std::string_view>> cases = {
        {"--bogus"},           {"link"},          {"--delay"},
        {"--delay", "-1"},     {"--delay", "1x"}, {"--delay", "60001"},
        {"--garbage", "4097"}, {"--split="},      {"--firmware", "FW1.30"},
        {"--firmware", ""},    {"--drop=yes"},    {"--link="},
    };
    for (const auto& args : cases) {
        const auto parsed = Parse(args);
        ASSERT_TRUE(std::holds_alternative<CommandLineError>(parsed)) << args[0];
        EXPECT_FALSE(std::get<CommandLineError>(parsed).message.empty());
    }
}

TEST(CommandLineTest, HelpListsEveryOption) {
    const std::string help = HelpText("fancfg-sim");
    // Walks the option table itself, so an option added there without a help entry fails here.
    for (const auto& option : kOptionTable) {
        EXPECT_NE(help.find(std::string(option.name)), std::string::npos) << option.name;
    }
}

}  // namespace
}  // namespace fancfg::sim
