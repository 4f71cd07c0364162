#include "cli/unit_job.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

#include "cli/port_wait.h"
#include "config_file/mode_thresholds.h"
#include "config_file/config_writer.h"
#include "config_file/file_comparison.h"
#include "config_file/file_error.h"
#include "config_file/fingerprint.h"
#include "journal/unit_firmware.h"
#include "port_diagnosis/link_failure_message.h"
#include "port_diagnosis/open_failure.h"
#include "protocol/command_frame.h"
#include "protocol/commands.h"
#include "protocol/motor_speed.h"
#include "protocol/reply_proof.h"
#include "protocol/reply_reader.h"
#include "protocol/set_all_check.h"
#include "protocol/value_lists.h"
#include "serial/line_settings.h"
#include "serial/network_address.h"
#include "serial/port_factory.h"

namespace fancfg::cli {
namespace {

using protocol::CommandFrame;
using protocol::ConfigRecord;
using protocol::RecordByte;

constexpr std::uint8_t kNode = protocol::kNodeAddress;
// How long a unit lost in the middle of a write is waited for without --wait-for-port: a
// controller that resets, or a cable pulled and pushed back, is back within this.
constexpr std::chrono::milliseconds kComebackWait{10'000};
constexpr std::string_view kRetriedNote = "retried after the port came back";
// Why a restore's summary names a threshold no list item stands for.
constexpr std::string_view kNotInTheRecord = "not in the record's lists";

constexpr std::array<std::string_view, 11> kSubcommandNames{
    "firmware", "read",  "write",      "verify",  "get", "set",
    "relay",    "motor", "use-sensor", "restore", "diff"};
constexpr std::array<std::string_view, kOutcomeCount> kOutcomeNames{
    "ok", "mismatch", "file-error", "port-error", "no-reply", "journal-error", "unproven"};

// The number is the byte's index in the whole record, not its rank among the reserved bytes.
std::string ReservedName(std::size_t k) {
    return "Reserved" + std::to_string(k);
}

// Pads to two upper-case digits, so 10 becomes 0x0A. Four characters and the terminator fit well
// within the buffer.
std::string HexByte(std::uint8_t byte) {
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "0x%02X", byte);
    return text.data();
}

// Why a device could not be opened, on one line: what failed, then the same cause and fix the
// panel shows below its message.
std::string OpenProblem(const serial::OpenError& failure) {
    const std::string& device = failure.path;
    std::string what;
    switch (failure.step) {
        case serial::OpenStep::Open:
            switch (port_diagnosis::RefusalOf(failure)) {
                case port_diagnosis::OpenRefusal::Missing:
                    what = " does not exist";
                    break;
                case port_diagnosis::OpenRefusal::Denied:
                    what = ": permission denied";
                    break;
                case port_diagnosis::OpenRefusal::InUse:
                    what = " is in use";
                    break;
                default:
                    what = " could not be opened";
                    break;
            }
            break;
        case serial::OpenStep::TerminalCheck:
            what = " is not a serial port";
            break;
        case serial::OpenStep::Lock:
        case serial::OpenStep::Exclusive:
            what = " is in use";
            break;
        case serial::OpenStep::LineSettings:
            what = ": " + std::string(port_diagnosis::kMsgSetConfigurationFailed);
            break;
        case serial::OpenStep::Resolve:
            what = ": host not found";
            break;
        case serial::OpenStep::Connect:
            what = ": no connection";
            break;
        case serial::OpenStep::Negotiate:
            what = ": the serial server did not take the connection";
            break;
    }
    const auto explanation = port_diagnosis::ExplainOpenFailure(failure);
    return device + what + ": " + explanation.cause + " " + explanation.fix;
}

class UnitRun {
  public:
    // The port is made from report.device, so the caller must have filled that in before. A
    // negative retry count becomes 0, which means one attempt and no repeat.
    UnitRun(const Job& job, UnitReport& report, const ExchangeSettings& settings,
            const ProgressSink& progress, LineObserver* observer)
        : job_(job),
          report_(report),
          progress_(progress),
          port_(serial::MakePort(report.device)),
          exchange_(*port_, settings, observer),
          retries_(std::max(0, settings.retries)) {}

    void Run() {
        if (!OpenPort(job_.waitForPort)) {
            return;
        }
        Work();
        if (linkLost_ && Writes()) {
            RetryAfterComeback();
        }
        // However the retry ended, a write that went out and was never read back is not a
        // port's failure alone: the unit may hold it.
        if (writeUnproven_ && report_.outcome != Outcome::Unproven) {
            WriteUnproven(std::string(report_.problem));
        }
    }

  private:
    // Opens the unit's port, waiting up to `wait` for it to appear; false (the unit failed)
    // when it did not open.
    bool OpenPort(std::chrono::milliseconds wait) {
        Step((wait.count() > 0 ? "waiting for " : "opening ") + report_.device);
        const WaitedOpen opened = OpenWhenPresent(*port_, report_.device, wait);
        if (opened.failure) {
            // Only a port that was waited for and is still absent is said not to have appeared.
            // One that is there but refuses to open gets just the reason for the refusal, even
            // after a wait.
            const bool neverCame = wait.count() > 0 && PortAbsent(*opened.failure);
            Fail(Outcome::PortError,
                 (neverCame ? report_.device + " did not appear within " + SecondsText(wait) + ": "
                            : std::string()) +
                     OpenProblem(*opened.failure));
            return false;
        }
        if (const auto remote = port_->Remote()) {
            Step(serial::ConnectedText(*remote));
        }
        return true;
    }

    // The firmware request also proves that a controller answers: when it fails, Perform is
    // skipped and nothing is written. The port is closed on both paths, which RetryAfterComeback
    // relies on when it opens the port again.
    void Work() {
        if (ReadFirmware()) {
            Perform();
        }
        port_->Close();
    }

    // Restore runs through the same Write method, so both count. Set does not, although it changes
    // the unit too: it is not started over after a lost link.
    bool Writes() const {
        return job_.subcommand == Subcommand::Write || job_.subcommand == Subcommand::Restore;
    }

    // The port went away during a write: once it is back, the write runs again from the start
    // (a fresh read of the unit, the write and its proof), once.
    void RetryAfterComeback() {
        const std::string lost = report_.problem;
        const auto wait = job_.waitForPort.count() > 0 ? job_.waitForPort : kComebackWait;
        report_.outcome = Outcome::Ok;
        report_.problem.clear();
        report_.differences.clear();
        report_.notes.clear();
        // The firmware read before the loss stays the row's until the unit answers again.
        const std::string firmwareBefore = report_.firmware;
        firmware_.Forget();  // the unit that answers next names the entries' firmware
        linkLost_ = false;
        Step("waiting for " + report_.device + " to come back");
        const WaitedOpen opened = OpenWhenPresent(*port_, report_.device, wait);
        if (opened.failure) {
            Fail(writeUnproven_ ? Outcome::Unproven : Outcome::PortError,
                 lost + "; it did not come back within " + SecondsText(wait) + ": " +
                     OpenProblem(*opened.failure));
            return;
        }
        report_.retried = std::string(kRetriedNote) + " (" + lost + ")";
        report_.notes.push_back(report_.retried);
        // Only the unit that was lost is written again: another one on the port hears nothing
        // after its firmware is asked.
        if (ReadFirmware() && SameUnitAsBefore(firmwareBefore)) {
            Perform();
        }
        port_->Close();
        if (report_.outcome != Outcome::Ok) {
            report_.problem = std::string(kRetriedNote) + ": " + report_.problem;
        }
    }

    bool SameUnitAsBefore(const std::string& firmwareBefore) {
        if (firmwareBefore.empty() || report_.firmware == firmwareBefore) {
            return true;
        }
        Fail(Outcome::PortError, "another controller came back on the port (firmware " +
                                     report_.firmware + "; the one lost had " + firmwareBefore +
                                     "): nothing was written to it");
        return false;
    }

    void Step(std::string text) {
        if (progress_) {
            progress_(text);
        }
    }

    // Replaces an earlier failure, so the last one recorded is the one reported. It does not stop
    // anything by itself; the caller has to return.
    void Fail(Outcome outcome, std::string problem) {
        report_.outcome = outcome;
        report_.problem = std::move(problem);
    }

    // Turns a failed exchange into the unit's outcome; true when it was answered.
    bool Check(const ExchangeResult& result, std::string_view what) {
        if (result.status == ExchangeStatus::Answered) {
            return true;
        }
        // Only a failed link marks the run for a comeback. Any other failure counts as no reply,
        // and its text gives the number of attempts made.
        if (result.status == ExchangeStatus::LinkFailed) {
            linkLost_ = true;
            Fail(Outcome::PortError, std::string(what) + ": " + result.problem);
        } else {
            Fail(Outcome::NoReply, std::string(what) + ": " + result.problem + " (" +
                                       std::to_string(result.attempts) + " attempts)");
        }
        return false;
    }

    // The well-formed reply a request got, asked again while what came was not readable; the
    // unit's outcome when none came.
    std::optional<protocol::Reply> RequestProven(const CommandFrame& frame, std::uint8_t code,
                                                 std::string_view what) {
        int attempts = 0;
        for (int round = 0; round <= retries_; ++round) {
            const auto result = exchange_.Request(frame, code);
            attempts += result.attempts;
            if (!Check(result, what)) {
                return std::nullopt;
            }
            if (protocol::ProvenReply(result.reply, code)) {
                reply_ = result.reply;  // the reply's bytes outlive this call
                return protocol::ProvenReply(reply_, code);
            }
        }
        Fail(Outcome::NoReply, std::string(what) + ": " + std::string(protocol::kUnreadableAnswer) +
                                   " (" + std::to_string(attempts) + " attempts)");
        return std::nullopt;
    }

    // True says only that the frame went out, not that the controller acted on it; Set therefore
    // reads the value back. linkLost_ is left alone here, which is enough because the callers, Set
    // and Output, are not started over.
    bool SendChecked(const CommandFrame& frame, std::string_view what) {
        std::string problem;
        if (!exchange_.Send(frame, problem)) {
            Fail(Outcome::PortError, std::string(what) + ": " + problem);
            return false;
        }
        return true;
    }

    bool ReadFirmware() {
        Step("reading the firmware version");
        const auto reply =
            RequestProven(CommandFrame::Short(kNode, protocol::CMD_GET_FIRMWARE_VERSION, 0),
                          protocol::CMD_GET_FIRMWARE_VERSION, "firmware version");
        if (!reply) {
            return false;
        }
        firmware_.Heard(*reply);
        report_.firmware = protocol::PrintableText(firmware_.Text());
        return true;
    }

    std::optional<ConfigRecord> GetAll(std::string_view why) {
        Step(std::string(why));
        const auto reply = RequestProven(CommandFrame::Short(kNode, protocol::CMD_GET_ALL, 0),
                                         protocol::CMD_GET_ALL, why);
        if (!reply) {
            return std::nullopt;
        }
        return reply->frame.Record();
    }

    std::optional<std::uint8_t> GetValue(const ParameterView& view) {
        const std::uint8_t code = *GetCode(view.parameter);
        Step("reading " + std::string(Name(view)));
        const auto reply = RequestProven(CommandFrame::Short(kNode, code, 0), code,
                                         "reading " + std::string(Name(view)));
        if (!reply) {
            return std::nullopt;
        }
        return reply->Value();
    }

    // The input mode the words of this parameter's values follow: asked of the unit only for the
    // parameters whose unit depends on it (the thresholds); the others read alike in every mode.
    std::optional<std::uint8_t> InputSelectionFor(const ParameterView& view) {
        if (!ShownInModeUnit(view)) {
            // This 0 does not come from the unit. It only keeps the result filled, because an
            // empty one tells the caller that the exchange failed.
            return std::uint8_t{0};
        }
        return GetValue(ViewOf(RecordByte::InputSelection));
    }

    void Perform() {
        switch (job_.subcommand) {
            case Subcommand::Firmware:
                return;
            case Subcommand::Read:
                return Read();
            case Subcommand::Write:
            case Subcommand::Restore:
                return Write();
            case Subcommand::Verify:
                return Verify();
            case Subcommand::Diff:
                return Diff();
            case Subcommand::Get:
                return Get();
            case Subcommand::Set:
                return Set();
            case Subcommand::Relay:
                return Output(protocol::CMD_SET_AUX_RELAY, "switching the relay");
            case Subcommand::Motor:
                return Motor();
            case Subcommand::UseSensor:
                return Output(protocol::CMD_SET_USE_SENSOR, "setting Use Sensor");
        }
    }

    void Read() {
        const auto record = GetAll("reading the configuration");
        if (!record) {
            return;
        }
        report_.record = *record;
        report_.fingerprint = config_file::Fingerprint(*record);
        report_.values = DescribeRecord(*record);
        if (job_.watcher != nullptr) {
            job_.watcher->Read(report_, *record);
        }
        if (job_.file.empty()) {
            return;
        }
        Step("saving " + job_.file);
        const auto saved = config_file::SaveConfigFile(job_.file, FileValuesFor(*record));
        if (saved.outcome != config_file::SaveOutcome::Saved) {
            Fail(Outcome::FileError,
                 job_.file + ": " + config_file::FileErrorLine(saved.status, job_.file));
        }
    }

    // The record the file (or the journal's record) asks for: every value it gives put into
    // what the unit holds, whatever the input mode, as the panel's Set All after Open File
    // does. Says which lines were not given, and so kept.
    ConfigRecord Expected(const ConfigRecord& current) {
        const config_file::FileMeaning& meaning = job_.meaning;
        ConfigRecord wanted = meaning.Onto(current);
        if (job_.record && !job_.toOtherUnit) {
            // Back onto its own unit, a record brings its reserved bytes back too.
            std::copy(job_.record->bytes.begin() + protocol::kReservedFirst,
                      job_.record->bytes.end(), wanted.bytes.begin() + protocol::kReservedFirst);
        }
        if (const std::string kept = NotGivenNote(meaning, current); !kept.empty()) {
            report_.notes.push_back(kept);
        }
        return wanted;
    }

    // "not given: CanInput (line 5), the controller's Coolant Temp kept; ..." for the lines a
    // file leaves to the unit: no selection, or past the end of a short file.
    static std::string NotGivenNote(const config_file::FileMeaning& meaning,
                                    const ConfigRecord& current) {
        std::string note;
        for (const RecordByte byte : meaning.NotGiven()) {
            const ParameterView& view = ViewOf(byte);
            const std::size_t line = protocol::RowOf(byte).fileLine + 1;
            note += (note.empty() ? "not given: " : "; ") + std::string(Name(view)) + " (line " +
                    std::to_string(line) +
                    (line > meaning.linesPresent ? ", past the end of the file" : "") +
                    "), the controller's " +
                    ValueText(view, current[byte], current[RecordByte::InputSelection]) + " kept";
        }
        return note;
    }

    void Write() {
        const auto current = GetAll("reading the configuration");
        if (!current) {
            return;
        }
        if (job_.watcher != nullptr && !job_.watcher->BeforeWrite(report_, *current)) {
            Fail(Outcome::JournalError,
                 "the journal cannot record what the unit holds, so nothing was written to it "
                 "(--require-journal)");
            return;
        }
        const ConfigRecord wanted = Expected(*current);
        const auto proof = WriteAndProve(wanted);
        if (job_.watcher != nullptr) {
            job_.watcher->Written(report_, wanted, proof);
        }
    }

    // Set All, then Get All to prove it, again while it did not take; the last read-back.
    std::optional<ConfigRecord> WriteAndProve(const ConfigRecord& wanted) {
        for (int attempt = 0;; ++attempt) {
            Step(attempt == 0 ? "writing the configuration" : "writing the configuration again");
            const auto sent = exchange_.SendAcknowledged(CommandFrame::SetAll(kNode, wanted),
                                                         protocol::RSP_SHOW_CONFIG);
            if (sent.status == ExchangeStatus::LinkFailed) {
                linkLost_ = true;
                if (sent.sent) {
                    WriteUnproven(sent.problem);
                } else {
                    Fail(Outcome::PortError, "Set All: " + sent.problem);
                }
                return std::nullopt;
            }
            if (sent.status == ExchangeStatus::Answered && attempt == 0) {
                report_.notes.push_back("the controller acknowledged Set All (0x68)");
            }
            auto proof = GetAll("reading the configuration back");
            if (!proof) {
                report_.fingerprint.clear();
                if (linkLost_) {
                    WriteUnproven(report_.problem);
                }
                return std::nullopt;
            }
            writeUnproven_ = false;
            report_.fingerprint = config_file::Fingerprint(*proof);
            report_.differences = CompareRecords(wanted, *proof);
            if (attempt >= retries_ || report_.differences.empty()) {
                report_.notes.push_back(protocol::SetAllSummary(
                    wanted, *proof, job_.meaning.given,
                    job_.record ? kNotInTheRecord : config_file::kNotInTheFile));
            }
            if (report_.differences.empty()) {
                return proof;
            }
            if (attempt >= retries_) {
                Fail(Outcome::Mismatch, "the controller does not hold what was written");
                return proof;
            }
        }
    }

    // The Set All frame went out and the link was lost before a read-back proved it: the unit
    // may hold the new record, and only a read can tell.
    void WriteUnproven(const std::string& why) {
        writeUnproven_ = true;
        Fail(Outcome::Unproven, protocol::InterruptedWriteText("Set All") + " (" + why + ")");
    }

    // A configuration read for its own sake, recorded as a read.
    std::optional<ConfigRecord> ReadRecorded() {
        const auto current = GetAll("reading the configuration");
        if (current) {
            report_.fingerprint = config_file::Fingerprint(*current);
        }
        if (current && job_.watcher != nullptr) {
            job_.watcher->Read(report_, *current);
        }
        return current;
    }

    void Verify() {
        const auto current = ReadRecorded();
        if (!current) {
            return;
        }
        // When the job brings file lines, Expected starts from the unit's own record, so
        // parameters the file does not give are equal from the outset and cannot show up as
        // differences.
        report_.differences = CompareRecords(Expected(*current), *current);
        if (!report_.differences.empty()) {
            Fail(Outcome::Mismatch, "the controller does not hold what the file asks for");
        }
    }

    // The file beside what the unit holds; a read, recorded as one.
    void Diff() {
        const auto current = ReadRecorded();
        if (!current) {
            return;
        }
        const auto comparison = config_file::CompareWithFile(job_.meaning, *current);
        if (const std::string kept = NotGivenNote(job_.meaning, *current); !kept.empty()) {
            report_.notes.push_back(kept);
        }
        for (const auto& compared : comparison.parameters) {
            if (compared.differs) {
                report_.differences.push_back({std::string(Name(ViewOf(compared.byte))),
                                               compared.fileText, compared.unitText});
            }
        }
        if (report_.differences.empty()) {
            report_.notes.push_back(comparison.Summary());
        } else {
            Fail(Outcome::Mismatch, comparison.Summary());
        }
    }

    // Replaces the values instead of adding to them, so a set that needed several attempts shows
    // only the last reading.
    void Report(const ParameterView& view, std::uint8_t value, std::uint8_t inputSelection) {
        report_.values = {{std::string(Name(view)), ValueText(view, value, inputSelection), value}};
    }

    void Get() {
        // Asked before the value itself: without the mode a threshold could not be put into words,
        // so a failure here ends the subcommand.
        const auto mode = InputSelectionFor(*job_.parameter);
        if (!mode) {
            return;
        }
        if (const auto value = GetValue(*job_.parameter)) {
            Report(*job_.parameter, *value, *mode);
        }
    }

    void Set() {
        const ParameterView& view = *job_.parameter;
        const std::uint8_t code = *SetCode(view.parameter);
        // Asked before anything is sent, so a failure here leaves the setting untouched. The
        // answer is used for all attempts.
        const auto mode = InputSelectionFor(view);
        if (!mode) {
            return;
        }
        for (int attempt = 0;; ++attempt) {
            Step("setting " + std::string(Name(view)));
            if (!SendChecked(CommandFrame::Short(kNode, code, job_.value), "setting")) {
                return;
            }
            const auto value = GetValue(view);
            if (!value) {
                return;
            }
            // Reported before the comparison, so that a setting that did not take still shows what
            // the unit holds.
            Report(view, *value, *mode);
            if (*value == job_.value) {
                // An earlier attempt may have left its difference here, and a success must not
                // carry it.
                report_.differences.clear();
                return;
            }
            report_.differences = {{std::string(Name(view)), ValueText(view, job_.value, *mode),
                                    ValueText(view, *value, *mode)}};
            // Counts as in WriteAndProve: with retries_ at 0, the first value read back that
            // differs is final.
            if (attempt >= retries_) {
                Fail(Outcome::Mismatch, "the setting did not take");
                return;
            }
        }
    }

    // Only a speed the slider offers in the unit's input mode is sent.
    void Motor() {
        const auto inputSelection = GetValue(ViewOf(RecordByte::InputSelection));
        if (!inputSelection) {
            return;
        }
        const protocol::InputMode mode = protocol::ModeOf(*inputSelection);
        const protocol::MotorSpeedRange range = protocol::MotorSpeedRangeOf(mode);
        if (!range.Holds(job_.value)) {
            Fail(Outcome::Mismatch, "motor " + std::to_string(job_.value) + " is outside the " +
                                        std::string(protocol::InputModeName(mode)) +
                                        " input's motor speed range, " +
                                        protocol::MotorSpeedRangeText(range) +
                                        "; nothing was sent");
            return;
        }
        Output(protocol::CMD_SET_MOTOR_SPEED, "setting the motor speed");
    }

    // There is no read-back, so an Ok outcome means that the command was sent and not that its
    // effect was seen.
    void Output(std::uint8_t code, std::string_view what) {
        Step(std::string(what));
        SendChecked(CommandFrame::Short(kNode, code, job_.value), what);
    }

    const Job& job_;
    UnitReport& report_;
    const ProgressSink& progress_;
    // Before the exchange that talks through it.
    std::unique_ptr<serial::Port> port_;
    Exchange exchange_;
    int retries_;
    // The port failed under an exchange (unplugged, reset, the server gone).
    bool linkLost_ = false;
    // What the report and the journal name as the unit's firmware.
    journal::UnitFirmware firmware_;
    // A Set All went out and no read-back has proved it since.
    bool writeUnproven_ = false;
    // The bytes of the last well-formed reply, which the Reply handed out views.
    std::vector<std::uint8_t> reply_;
};

}  // namespace

std::string_view SubcommandName(Subcommand subcommand) {
    return kSubcommandNames[static_cast<std::size_t>(subcommand)];
}

std::string_view OutcomeName(Outcome outcome) {
    return kOutcomeNames[static_cast<std::size_t>(outcome)];
}

// Bytes are compared raw and worded only where they differ. Below kReservedFirst, k is also the
// index into kParameterViews, so the views must stand in the order of the record's bytes. Equal
// bytes are passed over even when the two records select different modes and would word them
// differently.
std::vector<Difference> CompareRecords(const ConfigRecord& expected, const ConfigRecord& actual) {
    std::vector<Difference> differences;
    for (std::size_t k = 0; k < protocol::kRecordSize; ++k) {
        if (expected.bytes[k] == actual.bytes[k]) {
            continue;
        }
        if (k < protocol::kReservedFirst) {
            const ParameterView& view = kParameterViews[k];
            // Each record's values in the words of the mode it selects.
            differences.push_back(
                {std::string(Name(view)),
                 ValueText(view, expected.bytes[k], expected[RecordByte::InputSelection]),
                 ValueText(view, actual.bytes[k], actual[RecordByte::InputSelection])});
        } else {
            differences.push_back(
                {ReservedName(k), HexByte(expected.bytes[k]), HexByte(actual.bytes[k])});
        }
    }
    return differences;
}

// Lists the parameters in the order of their views, then the reserved bytes. Each entry carries
// the raw byte beside its text, and thresholds are worded in the mode that this same record
// selects.
std::vector<NamedValue> DescribeRecord(const ConfigRecord& record) {
    std::vector<NamedValue> values;
    for (const auto& view : kParameterViews) {
        const std::uint8_t value = record[view.recordByte];
        values.push_back({std::string(Name(view)),
                          ValueText(view, value, record[RecordByte::InputSelection]), value});
    }
    for (std::size_t k = protocol::kReservedFirst; k < protocol::kRecordSize; ++k) {
        values.push_back({ReservedName(k), HexByte(record.bytes[k]), record.bytes[k]});
    }
    return values;
}

UnitReport RunUnit(const Job& job, const std::string& port, const std::string& device,
                   const ExchangeSettings& settings, const ProgressSink& progress,
                   LineObserver* observer) {
    UnitReport report;
    // Both names are set before UnitRun is built, because its constructor makes the port from
    // report.device. The port name is only carried along in the report; the device is what gets
    // opened.
    report.port = port;
    report.device = device;
    UnitRun(job, report, settings, progress, observer).Run();
    return report;
}

}  // namespace fancfg::cli
