// The words of each failure the transport reports: the message of the box, and what goes below
// it.
#include "port_diagnosis/link_failure_message.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <string>

#include "port_diagnosis/open_failure.h"

namespace fancfg::port_diagnosis {
namespace {

using serial::LinkFailure;
using serial::LinkFailureKind;
using serial::OpenError;
using serial::OpenStep;

// Puts only the path and the error number into words, so the table can spell out each expected
// explanation without the system's own error text. The step is left out here; it shows in which
// message the box gets.
std::string ExplainForTest(const OpenError& failure) {
    return "cause at " + failure.path + ", errno " + std::to_string(failure.error);
}

// `name` becomes the test's suffix in the suite below, so it must be unique and hold only letters,
// digits and underscores, as GoogleTest demands.
struct WordingCase {
    const char* name;
    LinkFailure failure;
    std::string text;
    std::string explanation;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failing case would be shown as raw bytes.
void PrintTo(const WordingCase& c, std::ostream* os) {
    *os << c.name;
}

class LinkFailureMessageTest : public ::testing::TestWithParam<WordingCase> {};

// Each case gets the explainer, even where no open failed. The empty explanations expected for
// WriteFailed and CloseFailed thus show that its words stay out of them, and LinkLost must show
// its own fixed text instead.
TEST_P(LinkFailureMessageTest, SaysWhatTheBoxHasAlwaysSaid) {
    const LinkFailureMessage message = WordLinkFailure(GetParam().failure, ExplainForTest);
    EXPECT_EQ(message.text, GetParam().text);
    EXPECT_EQ(message.explanation, GetParam().explanation);
}

// Within OpenFailed the step picks the message: Open and Lock share the "Get" wording,
// LineSettings has the "Set" one.
INSTANTIATE_TEST_SUITE_P(
    Failures, LinkFailureMessageTest,
    ::testing::Values(
        WordingCase{"OpenMissing",
                    {LinkFailureKind::OpenFailed, "COM1", {"/dev/ttyUSB0", OpenStep::Open, ENOENT}},
                    "Get configuration port has problem.",
                    "cause at /dev/ttyUSB0, errno " + std::to_string(ENOENT)},
        WordingCase{"OpenLocked",
                    {LinkFailureKind::OpenFailed, "COM1", {"/dev/ttyUSB0", OpenStep::Lock, EAGAIN}},
                    "Get configuration port has problem.",
                    "cause at /dev/ttyUSB0, errno " + std::to_string(EAGAIN)},
        WordingCase{
            "LineSettingsRefused",
            {LinkFailureKind::OpenFailed, "COM2", {"/dev/ttyS1", OpenStep::LineSettings, EINVAL}},
            "Set configuration port has problem.",
            "cause at /dev/ttyS1, errno " + std::to_string(EINVAL)},
        WordingCase{"WriteRefused",
                    {LinkFailureKind::WriteFailed, "COM1", {}},
                    "Writing of serial communication has problem.",
                    ""},
        WordingCase{
            "CloseRefused", {LinkFailureKind::CloseFailed, "COM1", {}}, "Port Closing Failed.", ""},
        WordingCase{"LinkLost",
                    {LinkFailureKind::LinkLost, "COM1", {}},
                    "Reading of serial communication has problem.",
                    "The device went away: the cable was pulled or the adapter reset.\n"
                    "The port has been closed and the panel switched off; anything not yet sent "
                    "was dropped. Plug the adapter in again, choose its port and click Open."}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST(LinkFailureMessage, WithoutAnExplainerAFailedOpenStandsAlone) {
    // The final {} passes an empty explainer: the message must still be worded, with nothing below
    // it.
    const LinkFailureMessage message = WordLinkFailure(
        {LinkFailureKind::OpenFailed, "COM1", {"/dev/ttyUSB0", OpenStep::Open, EACCES}}, {});
    EXPECT_EQ(message.text, "Get configuration port has problem.");
    EXPECT_EQ(message.explanation, "");
}

TEST(LinkFailureMessage, TheSystemsDiagnosisGoesBelowAFailedOpen) {
    const OpenError missing{"/dev/fancfg-no-such-device", OpenStep::Open, ENOENT};
    const LinkFailureMessage message =
        WordLinkFailure({LinkFailureKind::OpenFailed, "COM1", missing}, ExplainOpenFailureText);
    EXPECT_EQ(message.text, "Get configuration port has problem.");
    // The system's words vary, so they are compared with the explainer's own output; the check
    // after it keeps two empty strings from passing as a match.
    EXPECT_EQ(message.explanation, ExplainOpenFailureText(missing));
    EXPECT_FALSE(message.explanation.empty());
}

}  // namespace
}  // namespace fancfg::port_diagnosis
