#include "cli/json_text.h"

#include <gtest/gtest.h>

#include "cli/report.h"

namespace fancfg::cli {
namespace {

// Scripts read the objects as they have always come: keys in the order they were put in, one
// line, no spaces.
TEST(JsonText, KeepsTheKeysInTheirOrderOnOneLine) {
    const Json object{{"time", "2027-01-03T06:00:00Z"},
                      {"port", "/dev/ttyUSB0"},
                      {"result", "ok"},
                      {"differences", Json::array()},
                      {"parameters", {{"StartRunTime", {{"text", "1.0s"}, {"value", 3}}}}},
                      {"file", TextOrNull("")}};
    EXPECT_EQ(JsonLine(object),
              "{\"time\":\"2027-01-03T06:00:00Z\",\"port\":\"/dev/ttyUSB0\",\"result\":\"ok\","
              "\"differences\":[],\"parameters\":{\"StartRunTime\":{\"text\":\"1.0s\","
              "\"value\":3}},\"file\":null}\n");
}

TEST(JsonText, EscapesQuotesBackslashesAndControlCharactersAndReplacesBrokenUtf8) {
    EXPECT_EQ(JsonString("say \"hi\"\\"), "\"say \\\"hi\\\"\\\\\"");
    EXPECT_EQ(JsonString("a\nb\tc\x01"), "\"a\\nb\\tc\\u0001\"");
    EXPECT_EQ(JsonString("caf\xc3\xa9"), "\"caf\xc3\xa9\"");
    // A byte that starts no UTF-8 character (a device's description, say) cannot end the line.
    EXPECT_EQ(JsonString("\xff"), "\"\xef\xbf\xbd\"");
}

}  // namespace
}  // namespace fancfg::cli
