#pragma once
// What each unit subcommand does once its unit has answered the firmware request, one file
// each, over the shared unit session.

#include <string>

#include "cli/unit_session.h"
#include "config_file/file_meaning.h"
#include "protocol/config_record.h"

namespace fancfg::cli {

void ReadWorkflow(UnitSession& session);
// Write and restore: Set All, proved with a fresh Get All.
void WriteWorkflow(UnitSession& session);
void VerifyWorkflow(UnitSession& session);
void DiffWorkflow(UnitSession& session);
void GetWorkflow(UnitSession& session);
void SetWorkflow(UnitSession& session);
void RelayWorkflow(UnitSession& session);
void MotorWorkflow(UnitSession& session);
void UseSensorWorkflow(UnitSession& session);

// The record the file (or the journal's record) asks for: every value it gives put into what
// the unit holds, whatever the input mode, as the panel's Set All after Open File does. Notes
// which lines were not given, and so kept.
protocol::ConfigRecord WantedRecord(UnitSession& session, const protocol::ConfigRecord& current);

// "not given: CanInput (line 5), the controller's Coolant Temp kept; ..." for the lines a file
// leaves to the unit: no selection, or past the end of a short file. Empty when it gives all.
std::string NotGivenNote(const config_file::FileMeaning& meaning,
                         const protocol::ConfigRecord& current);

// A configuration read for its own sake, recorded as a read (verify, diff).
std::optional<protocol::ConfigRecord> ReadRecorded(UnitSession& session);

}  // namespace fancfg::cli
