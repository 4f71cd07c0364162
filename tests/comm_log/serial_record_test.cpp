// The record fed by the real serial worker, with the simulated controller or a bare
// pseudo-terminal on the other end of the line, and written to a real file.

#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "comm_log/comm_log.h"
#include "comm_log/log_file.h"
#include "comm_log/serial_recorder.h"
#include "protocol/command_frame.h"
#include "protocol/commands.h"
#include "protocol/value_lists.h"
#include "serial/serial_port.h"
#include "sim/controller_state.h"
#include "sim/pty_controller.h"
#include "tests/serial/pty_pair.h"
#include "tests/serial/recording_client.h"
#include "tests/support/wait_until.h"

namespace fancfg::comm_log {
namespace {

using namespace std::chrono_literals;
using serial::testing::CapturingSink;
using serial::testing::RecordingClient;

// Builds the short command frame as raw bytes, the form RequestWrite takes and the pty returns.
// The last byte brings the sum of all eight to zero modulo 256: for CMD_GET_ALL, 3E 05 01 0F 01 43
// 00 add up to 0x97, so 0x69 closes the frame.
std::vector<std::uint8_t> Frame(std::uint8_t code, std::uint8_t value = 0) {
    const auto frame = protocol::CommandFrame::Short(protocol::kNodeAddress, code, value);
    return {frame.bytes().begin(), frame.bytes().end()};
}

struct Row {
    EntryKind kind;
    std::string hex;   // empty: not checked
    std::string text;  // checked as a prefix
};

// Wires a recorder into the options a client is built from. The options hold plain pointers to the
// sink, the port and the recorder, and the recorder works on the log, so each test makes its
// client a local: it is gone before these members are destroyed.
class SerialRecordTest : public ::testing::Test {
  protected:
    SerialRecordTest() {
        options.timing.readWindow = 100ms;
        options.failures = &sink;
        options.port = &port;
        options.observer = &recorder;
    }

    // Waits until the record holds `count` entries.
    bool WaitForEntries(std::size_t count) {
        // Goes by the number of the newest entry, not by the size: the number keeps growing when a
        // bounded record lets old entries go. More entries than asked for also end the wait, so an
        // exact count has to be checked separately.
        return test_support::WaitUntil([&] { return log.LastNumber() >= count; });
    }

    // Compares entries and rows pairwise. The size assertion comes first because the loop indexes
    // both lists by the same number; it leaves only this helper, not the test that called it.
    static void ExpectRows(const std::vector<EntryPtr>& entries, const std::vector<Row>& rows) {
        ASSERT_EQ(entries.size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE("entry " + std::to_string(i) + ": " + entries[i]->text);
            EXPECT_EQ(entries[i]->kind, rows[i].kind);
            if (!rows[i].hex.empty()) {
                EXPECT_EQ(entries[i]->hex, rows[i].hex);
            }
            EXPECT_TRUE(entries[i]->text.starts_with(rows[i].text));
        }
    }

    CommLog log;
    SerialRecorder recorder{log, [] { return protocol::DisplayContext{1}; }};
    serial::SerialPort port;
    CapturingSink sink;
    serial::testing::TestOptions options;
};

TEST_F(SerialRecordTest, AConversationWithTheControllerInOrderInTheRecordAndTheFile) {
    // The process id in the name keeps runs that overlap out of each other's folder.
    const auto dir =
        std::filesystem::temp_directory_path() / ("fancfg-record-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto path = dir / "link.log";
    std::string error;
    auto file = LogFile::Open(path.string(), error);
    ASSERT_NE(file, nullptr) << error;
    // Follows before the client exists, so that the entry for the opened port reaches the file
    // too.
    auto following = file->Follow(log);

    sim::SimOptions simOptions;
    simOptions.log = {};
    sim::PtyController controller(simOptions);
    {
        // The client lives in this block only, so it is gone before the record is compared below.
        RecordingClient client(options);
        client.RequestOpen(controller.DevicePath());
        ASSERT_TRUE(WaitForEntries(1));
        // One request at a time, as the panel's pauses keep them apart.
        const auto step = [&](std::vector<std::uint8_t> frame, std::size_t entries) {
            // `entries` is the running total, not an increase: the opened port is 1, a request
            // with its reply makes 3. Waiting for the reply before the next request is what makes
            // the order of the record predictable.
            client.RequestWrite(frame);
            ASSERT_TRUE(WaitForEntries(entries)) << log.LastNumber();
        };
        step(Frame(protocol::CMD_GET_FIRMWARE_VERSION), 3);
        // A single set command gets no reply, so the total rises by one here, and by two for the
        // queries around it.
        step(Frame(protocol::CMD_SET_IGNITION_INPUT, 0), 4);
        step(Frame(protocol::CMD_GET_IGNITION_INPUT), 6);
        step(Frame(protocol::CMD_GET_START_THRESHOLD), 8);
        step(Frame(protocol::CMD_GET_ALL), 10);
        const auto setAll =
            protocol::CommandFrame::SetAll(protocol::kNodeAddress, sim::DefaultRecord());
        // Unlike the single set, this command is answered, with RSP_SHOW_CONFIG, hence two
        // entries.
        step({setAll.bytes().begin(), setAll.bytes().end()}, 12);
        // Losing the line adds two entries, the failed read and then the lost link. The request
        // after it finds the port closed and is still recorded, as the fifteenth entry, with the
        // bytes that were never sent.
        controller.Unplug();
        ASSERT_TRUE(WaitForEntries(14));
        client.RequestWrite(Frame(protocol::CMD_GET_ALL));
        ASSERT_TRUE(WaitForEntries(15));
    }

    // The frame's opening bytes only. 64 and A0 are the thresholds 100 and 160 that the reply to
    // CMD_GET_ALL shows in words; the space at the end demands that more bytes follow.
    const std::string setAllHex = "3E 05 0F 0F 01 67 64 A0 00 01 01 00 01 00 02 01 00 11 22 33 44 ";
    ExpectRows(log.Entries(),
               {
                   {EntryKind::Opened, "", "port opened (" + controller.DevicePath() + ")"},
                   {EntryKind::Written, "3E 05 01 0F 01 08 00 A4",
                    "CMD_GET_FIRMWARE_VERSION asks for FirmwareVersion"},
                   {EntryKind::Read, "",
                    "reply 0x08 CMD_GET_FIRMWARE_VERSION: FirmwareVersion = \"FW1.3\""},
                   {EntryKind::Written, "3E 05 01 0F 01 34 00 78",
                    "CMD_SET_IGNITION_INPUT IgnitionInput = 0 (Disabled)"},
                   {EntryKind::Written, "3E 05 01 0F 01 35 00 77",
                    "CMD_GET_IGNITION_INPUT asks for IgnitionInput"},
                   {EntryKind::Read, "3C 05 01 0F 35 00 7A",
                    "reply 0x35 CMD_GET_IGNITION_INPUT: IgnitionInput = 0 (Disabled)"},
                   {EntryKind::Written, "", "CMD_GET_START_THRESHOLD asks for StartThreshold"},
                   {EntryKind::Read, "",
                    "reply 0x20 CMD_GET_START_THRESHOLD: StartThreshold = 100 (100 Percent)"},
                   {EntryKind::Written, "3E 05 01 0F 01 43 00 69",
                    "CMD_GET_ALL asks for the whole configuration"},
                   {EntryKind::Read, "",
                    "reply 0x43 CMD_GET_ALL: StartThreshold = 100 (100 Percent), "
                    "FullSpeedThreshold = 160 (160 Percent), OverrideInput = 0 (Ground), "
                    "IgnitionInput = 0 (Disabled), InputSelection = 1 (PWM)"},
                   {EntryKind::Written, "", "CMD_SET_ALL StartThreshold = 100 (100 Percent)"},
                   {EntryKind::Read, "", "reply 0x68 RSP_SHOW_CONFIG"},
                   {EntryKind::ReadFailed, "", "read failed"},
                   {EntryKind::LinkLost, "", "link lost"},
                   {EntryKind::WriteFailed, "3E 05 01 0F 01 43 00 69",
                    "not written (the port is not open): CMD_GET_ALL"},
               });
    EXPECT_TRUE(log.Entries()[10]->hex.starts_with(setAllHex)) << log.Entries()[10]->hex;
    EXPECT_EQ(log.Entries()[0]->port, controller.DevicePath());
    // The unplugged line and the refused write make three entries in the record, but the user is
    // told once.
    EXPECT_EQ(sink.Texts(), std::vector<std::string>{std::string(port_diagnosis::kMsgReadFailed)});

    // The file holds the same entries, line for line.
    ASSERT_TRUE(file->WaitWritten(5s));
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    const auto entries = log.Entries();
    ASSERT_EQ(lines.size(), entries.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i], FormatLine(*entries[i]));
    }
    std::filesystem::remove_all(dir);
}

// Uses its own record of 50 entries and its own recorder instead of the fixture's. Both, and the
// pty, are declared before the client that works with them, so they outlive it.
TEST_F(SerialRecordTest, AFloodOfNoiseStaysBoundedAndTheLinkGoesOn) {
    CommLog small(50);
    SerialRecorder smallRecorder(small);
    options.observer = &smallRecorder;
    options.timing.readWindow = 20ms;
    serial::testing::PtyPair line;
    RecordingClient client(options);
    client.RequestOpen(line.SlavePath());
    ASSERT_TRUE(client.Log().WaitFor(1).size() == 1);

    // A fixed seed gives the same megabyte of noise in every run.
    std::mt19937 random(10);
    std::vector<std::uint8_t> noise(1 << 20);
    for (auto& b : noise) {
        b = static_cast<std::uint8_t>(random());
    }
    // Bytes are counted as entries arrive, since the small record has let most of them go by the
    // end. The counter is declared before the listener that refers to it and so outlives it.
    std::atomic<std::size_t> readBytes{0};  // counted on the worker, read here
    auto counting = small.Listen([&readBytes](const EntryPtr& e) {
        if (e->kind == EntryKind::Read) {
            // Hex text has two digits per byte and a space between bytes: "3E 05 01" is 8
            // characters, and (8 + 1) / 3 = 3. Empty text gives 0.
            readBytes += (e->hex.size() + 1) / 3;
        }
    });
    line.Write(noise);
    // The result of the wait is not used: after a timeout the comparison below fails and shows how
    // many bytes did arrive.
    test_support::WaitUntil([&] { return readBytes >= noise.size(); }, 60s);
    EXPECT_EQ(readBytes, noise.size());
    EXPECT_EQ(small.Size(), 50u);
    // With the 50 kept, this means more than 3050 entries, so the noise was recorded in pieces
    // averaging under 344 bytes.
    EXPECT_GT(small.Dropped(), 3000u);

    // Still talking: a frame written after the flood is recorded in words.
    client.RequestWrite(Frame(protocol::CMD_GET_ALL));
    const auto sent = line.Read(8, 2s);
    EXPECT_EQ(sent, Frame(protocol::CMD_GET_ALL));
    // The frame can reach the other end before the worker has recorded it.
    EXPECT_TRUE(test_support::WaitUntil(
        [&] { return small.Entries().back()->kind == EntryKind::Written; }, 10s));
    const auto last = small.Entries().back();
    EXPECT_EQ(last->kind, EntryKind::Written);
    EXPECT_EQ(last->text, "CMD_GET_ALL asks for the whole configuration");
}

}  // namespace
}  // namespace fancfg::comm_log
