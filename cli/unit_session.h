#pragma once
// One unit's session: its port, the exchange over it, and the report the workflows fill in.
// The retry policy lives here, once: a request whose answer is not a well-formed reply is asked
// again, and a setting whose read-back shows it did not take is sent again, each up to
// --retries times; a setting is never sent again blindly.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/exchange.h"
#include "cli/unit_job.h"
#include "journal/unit_firmware.h"
#include "protocol/command_frame.h"
#include "protocol/config_record.h"
#include "protocol/reply_proof.h"
#include "serial/port.h"

namespace fancfg::cli {

class UnitSession {
  public:
    UnitSession(const Job& job, UnitReport& report, const ExchangeSettings& settings,
                const ProgressSink& progress, LineObserver* observer);

    const Job& job() const { return job_; }
    UnitReport& report() { return report_; }

    // Opens the unit's port, waiting up to `wait` for it to appear; false (the unit failed)
    // when it did not open. `lost`: why the port went away before, when it is waited for to
    // come back; the failure then names that too.
    bool OpenPort(std::chrono::milliseconds wait, const std::string& lost = {});
    void ClosePort();

    // Whether a workflow may try once more after `attempt` (counted from 0) did not do.
    bool MayTryAgain(int attempt) const { return attempt < retries_; }

    void Step(std::string text);
    void Fail(Outcome outcome, std::string problem);

    // The well-formed reply a request got, asked again while what came was not readable; the
    // unit's outcome when none came. The reply's bytes stay valid until the next request.
    std::optional<protocol::Reply> RequestProven(const protocol::CommandFrame& frame,
                                                 std::uint8_t code, std::string_view what);
    // Sends a setting that has no reply; false (the unit failed) when the port failed.
    bool SendChecked(const protocol::CommandFrame& frame, std::string_view what);
    // Set All, and whether it was acknowledged; a lost link is noted, not failed.
    ExchangeResult SendSetAll(const protocol::ConfigRecord& record);

    // Asks for the firmware version (the report names it); false when the unit did not answer.
    bool ReadFirmware();
    // The unit that answers next names the firmware, as after a comeback.
    void ForgetFirmware() { firmware_.Forget(); }

    std::optional<protocol::ConfigRecord> GetAll(std::string_view why);
    std::optional<std::uint8_t> GetValue(const ParameterView& view);
    // The input mode the words of this parameter's values follow: asked of the unit only for the
    // parameters whose unit depends on it (the thresholds); the others read alike in every mode.
    std::optional<std::uint8_t> InputSelectionFor(const ParameterView& view);

    // The port failed under an exchange (unplugged, reset, the server gone).
    bool LinkLost() const { return linkLost_; }
    void ForgetLinkLoss() { linkLost_ = false; }
    void LoseLink() { linkLost_ = true; }

    // A Set All went out and the link was lost before a read-back proved it: the unit may hold
    // the new record, and only a read can tell.
    void WriteUnproven(const std::string& why);
    bool WriteIsUnproven() const { return writeUnproven_; }
    void WriteProven() { writeUnproven_ = false; }

  private:
    // Turns a failed exchange into the unit's outcome; true when it was answered.
    bool Check(const ExchangeResult& result, std::string_view what);

    const Job& job_;
    UnitReport& report_;
    const ProgressSink& progress_;
    // Before the exchange that talks through it.
    std::unique_ptr<serial::Port> port_;
    Exchange exchange_;
    int retries_;
    bool linkLost_ = false;
    bool writeUnproven_ = false;
    // What the report and the journal name as the unit's firmware.
    journal::UnitFirmware firmware_;
    // The bytes of the last well-formed reply, which the Reply handed out views.
    std::vector<std::uint8_t> reply_;
};

}  // namespace fancfg::cli
