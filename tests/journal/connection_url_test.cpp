// Every form in which a server URL can carry its password, and what is left of it once masked.

#include "journal/connection_url.h"

#include <gtest/gtest.h>

#include <string>

namespace fancfg::journal {
namespace {

struct MaskCase {
    const char* label;
    const char* url;
    const char* masked;
    bool carriesPassword;
};

class UrlMask : public ::testing::TestWithParam<MaskCase> {};

TEST_P(UrlMask, ShowsThePasswordAsStars) {
    const MaskCase& c = GetParam();
    EXPECT_EQ(MaskedUrl(c.url), c.masked);
    EXPECT_EQ(CarriesPassword(c.url), c.carriesPassword);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, UrlMask,
    ::testing::Values(
        MaskCase{"UserAndPassword", "postgresql://line:secret@db.plant/fancfg",
                 "postgresql://line:***@db.plant/fancfg", true},
        MaskCase{"ShortScheme", "postgres://line:secret@db.plant:5433/fancfg",
                 "postgres://line:***@db.plant:5433/fancfg", true},
        MaskCase{"PasswordWithColons", "postgresql://line:se:cr:et@db.plant/fancfg",
                 "postgresql://line:***@db.plant/fancfg", true},
        MaskCase{"PercentEncodedPassword", "postgresql://line:s%40c%3Aret@db.plant/fancfg",
                 "postgresql://line:***@db.plant/fancfg", true},
        MaskCase{"BadlyEncodedPassword", "postgresql://line:ab%zzcd@db.plant/fancfg",
                 "postgresql://line:***@db.plant/fancfg", true},
        MaskCase{"PasswordParameter",
                 "postgresql://line@db.plant/fancfg?sslmode=require&password=secret",
                 "postgresql://line@db.plant/fancfg?sslmode=require&password=***", true},
        MaskCase{"PasswordParameterFirst", "postgresql:///fancfg?password=secret&host=/run/pg",
                 "postgresql:///fancfg?password=***&host=/run/pg", true},
        MaskCase{"EncodedParameterName", "postgresql://db.plant/fancfg?pass%77ord=secret",
                 "postgresql://db.plant/fancfg?pass%77ord=***", true},
        MaskCase{"BothPlaces", "postgresql://line:one@db.plant/fancfg?password=two",
                 "postgresql://line:***@db.plant/fancfg?password=***", true},
        MaskCase{"UserOnly", "postgresql://line@db.plant/fancfg",
                 "postgresql://line@db.plant/fancfg", false},
        MaskCase{"EmptyPassword", "postgresql://line:@db.plant/fancfg",
                 "postgresql://line:***@db.plant/fancfg", false},
        MaskCase{"PortIsNoPassword", "postgresql://db.plant:5432/fancfg",
                 "postgresql://db.plant:5432/fancfg", false},
        MaskCase{"AtInThePath", "postgresql://db.plant/fan@cfg", "postgresql://db.plant/fan@cfg",
                 false},
        MaskCase{"NoServerUrl", "/home/line/journal:x@y.sqlite3", "/home/line/journal:x@y.sqlite3",
                 false}),
    [](const auto& instance) { return std::string(instance.param.label); });

TEST(UrlMask, HidesEveryFormOfThePasswordInAMessage) {
    const std::string url = "postgresql://line:s%65cret@db.plant/fancfg?password=pa%zzss";
    const std::string message = "connection to " + url +
                                " failed: password authentication failed (secret); "
                                "invalid percent-encoded token: \"pa%zzss\"";
    const std::string masked = MaskSecrets(message, url);
    EXPECT_EQ(masked,
              "connection to postgresql://line:***@db.plant/fancfg?password=*** failed: password "
              "authentication failed (***); invalid percent-encoded token: \"***\"");
}

TEST(UrlMask, LeavesAMessageWithoutSecretsAsItIs) {
    EXPECT_EQ(MaskSecrets("could not connect to server", "postgresql://db.plant/fancfg"),
              "could not connect to server");
    EXPECT_EQ(MaskSecrets("journal postgresql://line:***@db.plant/fancfg",
                          "postgresql://line:***@db.plant/fancfg"),
              "journal postgresql://line:***@db.plant/fancfg");
}

TEST(UrlParameter, ReadsAParameterAsTheClientLibraryDecodesIt) {
    EXPECT_EQ(UrlParameter("postgresql://h/db?connect_timeout=3", "connect_timeout"), "3");
    EXPECT_EQ(UrlParameter("postgresql://h/db?a=1&connect%5Ftimeout=%37", "connect_timeout"), "7");
    EXPECT_EQ(UrlParameter("postgresql://u:p?connect_timeout=9@h/db", "connect_timeout"),
              std::nullopt);
    EXPECT_EQ(UrlParameter("postgresql://h/db", "connect_timeout"), std::nullopt);
    EXPECT_EQ(UrlParameter("/tmp/j.sqlite3?connect_timeout=3", "connect_timeout"), std::nullopt);
}

}  // namespace
}  // namespace fancfg::journal
