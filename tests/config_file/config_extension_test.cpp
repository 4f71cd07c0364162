/*
 * Checks HasConfigExtension against a table of paths, with the path printed on failure.
 */
#include "config_file/config_extension.h"

#include <gtest/gtest.h>

namespace fancfg::config_file {
namespace {

// The extension counts only in the last path component and only after its last dot: "fan.v2.QMT"
// passes, "fan.QMT.bak" and "archive.QMT/fan" do not. A bare ".QMT" passes too, and a trailing
// space is enough to fail.
TEST(HasConfigExtension, ComparesTheFileNamesLastExtensionCaseSensitively) {
    const struct {
        const char* path;
        bool expected;
    } cases[] = {
        {"fan.QMT", true},
        {"/home/tech/archive/fan.QMT", true},
        {"/home/tech/v1.2/fan.QMT", true},
        {"fan.v2.QMT", true},
        {".QMT", true},
        {"fan.qmt", false},
        {"fan.Qmt", false},
        {"fan", false},
        {"fan.", false},
        {"fan.QM", false},
        {"fan.QMTX", false},
        {"fan.QMT.bak", false},
        {"fan.QMT ", false},
        {"archive.QMT/fan", false},
        {"/home/tech/v1.QMT/fan", false},
        {"archive.QMT/", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HasConfigExtension(c.path), c.expected) << '"' << c.path << '"';
    }
}

}  // namespace
}  // namespace fancfg::config_file
