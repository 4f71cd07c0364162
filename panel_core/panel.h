#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "comm_log/comm_log.h"
#include "config_file/config_lines.h"
#include "config_file/config_reader.h"
#include "config_file/config_writer.h"
#include "config_file/file_meaning.h"
#include "journal/entry.h"
#include "journal/entry_maker.h"
#include "journal/journal_location.h"
#include "journal/unit_firmware.h"
#include "panel_core/busy.h"
#include "panel_core/comeback.h"
#include "panel_core/control_event.h"
#include "panel_core/control_ids.h"
#include "panel_core/control_view.h"
#include "panel_core/controller_link.h"
#include "panel_core/controls.h"
#include "panel_core/file_choosers.h"
#include "panel_core/output_marks.h"
#include "panel_core/panel_window.h"
#include "panel_core/parameter_bindings.h"
#include "panel_core/port_box.h"
#include "panel_core/prompts.h"
#include "panel_core/return_check.h"
#include "panel_core/shown_rows.h"
#include "panel_core/ui_hand_off.h"
#include "panel_core/value_marks.h"
#include "port_discovery/port_discovery.h"
#include "protocol/command_frame.h"
#include "protocol/config_record.h"
#include "protocol/reply_reader.h"
#include "protocol/set_all_check.h"
#include "serial/serial_client.h"

namespace fancfg::panel {

// How the panel talks to the controller and where it records what it did.
struct PanelSettings {
    serial::SerialClientOptions serial{};
    // How long the user-interface thread is held after a setting command.
    std::chrono::milliseconds busyPause{1000};
    // Where the port box finds the machine's serial devices; null: it offers the COM names only.
    std::shared_ptr<const port_discovery::PortDiscovery> portDiscovery;
    // The record of the conversation with the controller. Null: the panel keeps its own.
    comm_log::CommLog* commLog = nullptr;
    // How long a lost link is waited for, and how a port no hot-plug news speaks of is retried.
    ComebackTiming comeback{};
    // Where every configuration read or written is recorded; by default nowhere.
    journal::JournalLocation journal{journal::StoreKind::None, {}};
};

// The view a panel is shown in: its controls, boxes, file choosers, wait look, timers, the hand-off
// to its user-interface thread, its port box and its window. All of it outlives the panel.
struct PanelView {
    panel_core::ControlView& controls;
    panel_core::Prompts& prompts;
    panel_core::FileChoosers& files;
    panel_core::Busy& busy;
    panel_core::UiHandOff& toUi;
    // For the journal's thread, which may outlive the panel.
    panel_core::UiPoster poster;
    Comeback::TimerMaker makeTimer;
    panel_core::PortBox& portBox;
    panel_core::PanelWindow& window;
};

class PanelJournal;
class PortList;
class ReplyWatch;

// The configuration panel: its state, its handlers under their names, the routing of the
// user's actions to them, and what its connection to the controller reports. It decides what
// every control shows and what is sent; the view only draws it and reports the user's actions.
// Its handlers are spread over files by concern (connection, input_mode, reply_decoder,
// set_verify, get_set_all, output_testing, file_actions, compare_with_file, quit_guard); this
// class holds the state they share. Lives on the user-interface thread.
class Panel final : private LinkEvents {
  public:
    // Starts the link's worker last: from then on it may report.
    Panel(PanelView view, PanelSettings settings);
    // Shuts the link down first.
    ~Panel();
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;

    // Stops the link's worker: nothing is reported afterwards. Idempotent; the view calls it
    // once its hand-off refuses further work, so that a worker waiting on it is let go.
    void Shutdown();

    // The prompts of the panel and of the transport: each text goes into the communication log.
    panel_core::Prompts& Messages() { return messages_; }
    // The controller's configuration as this process holds it.
    const protocol::ConfigRecord& Record() const { return m_configRecord; }
    // Every frame, read, port event and message of this run.
    comm_log::CommLog& CommunicationLog() { return commLog_; }
    // Opens the Communication Log window, or brings it to the front (Ctrl+L).
    void OnShowCommLog();
    // Chooses a configuration file and shows it beside what the controller holds (Ctrl+D);
    // only while a port is open.
    void OnCompareWithFile();
    // Whether there is a controller to compare with: the menus offer Compare with File only then.
    bool CanCompareWithFile() const { return m_portOpen != 0; }
    // The journal of this panel's reads and writes, and its window (Ctrl+H).
    PanelJournal& Journal() { return *journal_; }
    void OnShowHistory();
    // The port in use (or named in the port box) and its adapter, as journal entries name it.
    journal::UnitIdentity UnitInUse() const;
    // The controls, as the panel addresses them.
    panel_core::ControlView& View() { return view_; }
    // The user changed a row's selector: what the row shows is now what the view shows.
    void TakeChoice(int selector) { view_.TakeChoice(selector); }
    const panel_core::ControlView& View() const { return view_; }

    // Fills the lists and texts the window starts with; once, before the window is shown.
    void OnInitDialog();
    // A quit: asks first while the outputs are driven (quit_guard.cpp).
    void OnCancel();
    // The user's action on a control, to its handler.
    void OnControlEvent(int id, panel_core::ControlEvent event);
    // set_verify.cpp: an event of a parameter row's selector or "Verify" button, to its handler;
    // false for any other control's.
    bool RouteRowEvent(int id, panel_core::ControlEvent event);

  private:
    // --- connection side: raised on the worker, carried out on the user-interface thread ---
    void OnPortOpened(int opened) override;
    void OnPortClosed(int closed) override;
    void OnDataReceived(const char* data, unsigned long count) override;
    void OnDataWritten(int result) override;

  public:  // handlers and panel operations (public so tests can drive the same paths as the user)
    // connection.cpp
    void OnOpenClose();
    void HandlePortOpened(int opened);
    void HandlePortClosed(int closed);
    void EnablePanel();
    void DisablePanel();
    // The device of the open port went away: the panel holds still and waits for it.
    void AwaitComeback(Comeback::Watch watch);
    // It came back: the panel as it was, its values and outputs in doubt, the firmware asked.
    // Its controls come back once the firmware shows it is the unit that was lost.
    void ResumeAfterComeback();
    // A well-formed firmware reply: on a port that came back, whether it is the same unit.
    void FirmwareHeard(const std::string& firmware);
    // The unit that came back is the one that was lost, or cannot be told apart from it: the
    // panel goes on with it as before the loss.
    void ContinueAfterReturn();
    // Another controller answered on the port that came back: said, nothing more sent, closed.
    void RefuseOtherUnit(const std::string& firmware);
    // It did not, or the user stopped waiting: the panel as a close leaves it; `tell` shows the
    // lost link's message.
    void FinishLostLink(bool tell);

    // input_mode.cpp
    void OnSelChangeInputSelection();
    void ApplyInputModeLayout();
    // Single settings sent by the program (Compare's Send Selected) gave the unit another input
    // source: the panel is laid out for it and shows `unit`, the unit's record as read around
    // the write. Its values count as the controller's only when every row sent was read back.
    void LayOutForSourceSent(const protocol::ConfigRecord& unit, bool allReadBack);

    // reply_decoder.cpp
    void DecodeReply(const std::uint8_t* data, std::size_t count);
    void DecodeReply(const protocol::Reply& reply);
    // The replies of one read that have an effect, in order.
    void ForEachReplyActedOn(std::span<const std::uint8_t> read,
                             const std::function<void(const protocol::Reply&)>& act);
    void ApplyStoredSelections();
    void ShowStoredConfig();
    void LoadMirrorsFromRecord();
    // Lays the panel out for a whole record and selects its values, as a Get All reply does.
    void ShowConfiguration(const protocol::ConfigRecord& record);

    // set_verify.cpp
    // A parameter row's change (a click, for a check box) and its "Verify": the shared path of
    // every row, from its binding.
    void ChangeRow(protocol::RecordByte byte);
    void VerifyRow(protocol::RecordByte byte);
    // Each row's handlers under their names: a new parameter adds its two here.
    void OnSelChangeIgnitionInput() { ChangeRow(protocol::RecordByte::IgnitionInput); }
    void OnVerifyIgnitionInput() { VerifyRow(protocol::RecordByte::IgnitionInput); }
    void OnVerifyInputSelection() { VerifyRow(protocol::RecordByte::InputSelection); }
    void OnSelChangeAnalogSelection() { ChangeRow(protocol::RecordByte::AnalogSelection); }
    void OnVerifyAnalogSelection() { VerifyRow(protocol::RecordByte::AnalogSelection); }
    void OnSelChangePwmInputFrequency() { ChangeRow(protocol::RecordByte::PwmInputFrequency); }
    void OnVerifyPwmInputFrequency() { VerifyRow(protocol::RecordByte::PwmInputFrequency); }
    void OnSelChangeCanInput() { ChangeRow(protocol::RecordByte::CanInput); }
    void OnVerifyCanInput() { VerifyRow(protocol::RecordByte::CanInput); }
    void OnSelChangeOverrideInput() { ChangeRow(protocol::RecordByte::OverrideInput); }
    void OnVerifyOverrideInput() { VerifyRow(protocol::RecordByte::OverrideInput); }
    void OnClickedPwmInputInverted() { ChangeRow(protocol::RecordByte::PwmInputInverted); }
    void OnVerifyPwmInputInverted() { VerifyRow(protocol::RecordByte::PwmInputInverted); }
    void OnSelChangeStartRunTime() { ChangeRow(protocol::RecordByte::StartRunTime); }
    void OnVerifyStartRunTime() { VerifyRow(protocol::RecordByte::StartRunTime); }
    void OnSelChangeStartThreshold() { ChangeRow(protocol::RecordByte::StartThreshold); }
    void OnVerifyStartThreshold() { VerifyRow(protocol::RecordByte::StartThreshold); }
    void OnSelChangeFullSpeedThreshold() { ChangeRow(protocol::RecordByte::FullSpeedThreshold); }
    void OnVerifyFullSpeedThreshold() { VerifyRow(protocol::RecordByte::FullSpeedThreshold); }
    void OnSelChangePwmOutputFrequency() { ChangeRow(protocol::RecordByte::PwmOutputFrequency); }
    void OnVerifyPwmOutputFrequency() { VerifyRow(protocol::RecordByte::PwmOutputFrequency); }
    void OnGetFirmwareVersion();

    // get_set_all.cpp
    void OnGetAll();
    void OnSetAll();
    // The values the rows show where they mean something (see ValueMarks), by record byte.
    protocol::GivenValues ShownValues() const;
    // After the port changed: the values the panel showed before, shown again as earlier ones.
    void ShowEarlierValues();
    // The steps of Set All after each Get All reply: the unit read, the read-back.
    void WriteSetAll(const protocol::ConfigRecord& held);
    void ShowSetAllReadBack(const protocol::ConfigRecord& readBack);
    // The port closed under a Set All: when its record went out and the link was lost before
    // the read-back, says so at once, records the write as unproven and returns true (the unit
    // is read when it comes back). False: nothing of the kind.
    bool TellInterruptedSetAll(bool linkLost);
    // The unit that came back after such a loss answered its firmware query: read it, writing
    // nothing. Does nothing when no write is waiting for its proof.
    void ReadUnitOnReturn();
    // A Get All reply that is no well-formed reply, while Set All waits for one: it proves
    // nothing, so nothing is written on it and no write is taken as proved.
    void SetAllUnreadable();
    // Marks parameter k's "->" text as not taken when what the controller holds differs from
    // what was sent (its tool tip says what was sent), and clears the mark otherwise.
    void MarkTaken(std::size_t k, std::uint8_t sent, std::uint8_t held, std::uint8_t inputMode);

    // set_verify.cpp: a parameter's set command, as a change of its row sends it; false when it
    // has none or the request was refused.
    bool SendSetting(protocol::RecordByte byte, std::uint8_t value);

    // compare_with_file.cpp: the comparison's replies and the end of its exchange.
    void CompareUnitRead(const protocol::ConfigRecord& held);
    // `held`: nothing when the reply was not well-formed.
    void CompareReadBack(protocol::RecordByte byte, std::optional<std::uint8_t> held);
    void SendSelected(const std::vector<protocol::RecordByte>& chosen);
    // The controller stopped answering, or the port closed: whatever Compare awaited is not
    // coming.
    void AbandonCompare(std::string_view why);
    // The link was lost while Send Selected awaited read-backs of rows it sent: says so at once,
    // records the write as unproven and returns true (the unit is read when it comes back).
    bool TellInterruptedSendSelected();
    // The unit's record read on its return: which of the rows sent it holds.
    void CompareReadOnReturn(const protocol::ConfigRecord& held);

    // output_testing.cpp
    void OnAuxRelayOn();
    void OnAuxRelayOff();
    void OnMotorSpeedScroll();
    void OnUseSensor();
    // quit_guard.cpp: sends "Off" and "Use Sensor" as needed and waits until they are on their
    // way; false (the panel stays) when they could not be.
    bool SwitchOutputsOff();

    // file_actions.cpp
    void OnOpenFile();
    void OnSaveAsFile();
    void ResetResultColumn();
    // Puts a journal entry's record into the panel as Open File puts a file's lines, once it is
    // checked like a file; Set All then writes it (asking first when the controller is not the
    // one the entry was read from). False when it was refused (the user has been told).
    bool LoadRecordIntoPanel(const journal::Entry& entry);
    // Notes where the values shown came from (a file or not), for Set All.
    void NoteLoadedValues(bool fromFile);
    // Asks for a file name and writes the record there as Save As File would; false when it was
    // not written (cancelled, or the user has been told why).
    bool SaveRecordAsFile(const protocol::ConfigRecord& record);
    void LayOutLoadedValues();
    bool ReportSave(const config_file::SaveResult& saved, const std::string& path);
    // A configuration file the user chose, as Open File and Compare with File both take it: its
    // name, what was read and what it means.
    struct ChosenFile {
        std::string path;
        config_file::ReadResult read;
        config_file::FileMeaning meaning;
    };
    // What a file that could not be read to its end is: loaded as far as it came (Open File),
    // or refused (Compare with File, which must not send what the file may not say).
    enum class UnfinishedRead { LoadWhatCame, Refuse };
    // Asks for a file and reads it; a file that cannot be opened, lacks the extension or holds a
    // value outside its list is told and refused, and letters in place of numbers (which load as
    // zeros) are asked about. Nothing when the user cancelled or was told why not.
    std::optional<ChosenFile> ChooseConfigFile(UnfinishedRead unfinished);

    // Shared helpers (dravix_dlg.cpp). False when the frame was refused (too many requests
    // waiting; the user has been told) and will not be sent.
    bool SendCommand(std::uint8_t code, std::uint8_t value,
                     serial::ReplaceKey replaceKey = serial::kNoReplaceKey);
    bool SendFrame(const protocol::CommandFrame& frame,
                   serial::ReplaceKey replaceKey = serial::kNoReplaceKey);
    void BusyPause();

  private:
    // The view first: the control wrappers below address it. What the rows show is kept in it.
    panel_core::ShownRows view_;

  public:
    // --- state shared by the handlers, in the order the class has always declared it ---
    panel_core::ComboBox m_cboPort{view_, id::kPort};
    panel_core::ComboBox m_cboBaudRate{view_, id::kBaudRate};
    panel_core::Button m_btnOpen{view_, id::kOpen};
    panel_core::StaticText m_txtStatus{view_, id::kStatus};
    panel_core::StaticText m_txtVersion{view_, id::kVersion};
    int m_portOpen = 0;
    std::uint8_t m_nodeAddress = 0;
    int m_sendOnSelect = 0;

    panel_core::Button m_btnGetFirmwareVersion{view_, id::kGetFirmwareVersion};
    panel_core::StaticText m_txtFirmwareVersion{view_, id::kFirmwareVersion};
    panel_core::StaticText m_txtFirmwareVersionLabel{view_, id::kFirmwareVersionLabel};
    panel_core::Button m_btnOpenFile{view_, id::kOpenFile};
    panel_core::Button m_btnSaveAsFile{view_, id::kSaveAsFile};
    panel_core::Button m_btnAuxRelayOn{view_, id::kAuxRelayOn};
    panel_core::Button m_btnAuxRelayOff{view_, id::kAuxRelayOff};
    panel_core::Trackbar m_sldMotorSpeed{view_, id::kMotorSpeed};
    std::string m_motorSpeedText;
    panel_core::StaticText m_txtMotorSpeed{view_, id::kMotorSpeedText};
    panel_core::StaticText m_grpMotorSpeed{view_, id::kMotorSpeedGroup};
    panel_core::Button m_chkUseSensor{view_, id::kUseSensor};
    int m_manualSpeed = 0;
    panel_core::Button m_btnGetAll{view_, id::kGetAll};
    panel_core::Button m_btnSetAll{view_, id::kSetAll};
    panel_core::StaticText m_txtSliderHint{view_, id::kSliderHint};
    panel_core::StaticText m_txtDesiredPressureResult{view_, id::kDesiredPressureResult};

    // What each parameter row holds, by record byte: its value (a list position, a threshold's
    // number or the Inverted state; 255 for no selection), the words of the item it shows, and
    // the value its last change sent until a Get All (a Verify reply that differs says the
    // controller kept its own). Every selection goes through it: the user's, a reply's, a
    // layout's, a file's, a record's.
    struct RowValue {
        std::uint8_t value = 0;
        std::string itemText;
        std::optional<std::uint8_t> lastSent;
    };
    // After a Get All or a Set All's read-back, no change waits for its Verify.
    void ForgetSentValues() {
        for (RowValue& row : rows_) {
            row.lastSent.reset();
        }
    }
    RowValue& Shown(protocol::RecordByte byte) { return rows_.at(static_cast<std::size_t>(byte)); }
    const RowValue& Shown(protocol::RecordByte byte) const {
        return rows_.at(static_cast<std::size_t>(byte));
    }
    // The input source the panel is laid out for (255: none chosen, laid out as CAN).
    std::uint8_t InputSource() const { return Shown(protocol::RecordByte::InputSelection).value; }
    // A parameter row's controls, as its binding names them.
    panel_core::ComboBox Selector(protocol::RecordByte byte) {
        return {view_, panel_core::BindingOf(byte).selector};
    }
    panel_core::Button CheckBox(protocol::RecordByte byte) {
        return {view_, panel_core::BindingOf(byte).selector};
    }
    panel_core::Button SetButton(protocol::RecordByte byte) {
        return {view_, panel_core::BindingOf(byte).set};
    }
    panel_core::Button VerifyButton(protocol::RecordByte byte) {
        return {view_, panel_core::BindingOf(byte).verify};
    }
    panel_core::StaticText Result(protocol::RecordByte byte) {
        return {view_, panel_core::BindingOf(byte).result};
    }

    // The record and the flags that the program keeps once per run: owned by the one panel.
    protocol::ConfigRecord m_configRecord{};
    int lastMotorSpeedSent = 0;  // the last slider position sent; never reset
    // Where a Set All stands: which Get All reply it waits for, what the panel showed when it was
    // clicked, and the record it sent.
    // AwaitingReturn: the link was lost after the record went out and before its read-back;
    // ReadingOnReturn: the unit is back and is read (nothing is written) to show what it holds.
    enum class SetAllStage { Idle, ReadingUnit, ReadingBack, AwaitingReturn, ReadingOnReturn };
    struct SetAllRun {
        SetAllStage stage = SetAllStage::Idle;
        protocol::GivenValues given{};
        protocol::ConfigRecord sent{};
        journal::SourceFile file{};  // the file it writes, when the panel shows that file's values
        // Frames the worker reported not sent while the read-back was awaited.
        int framesNotSent = 0;
    };
    SetAllRun setAll_{};
    // Where Compare with File stands: which Get All reply it waits for, the file, what the unit
    // held and, while rows are being sent, their read-backs.
    // AwaitingReturn / ReadingOnReturn: as for Set All, rows went out and the link was lost
    // before their read-backs; the unit is read (nothing written) when it comes back.
    enum class CompareStage {
        Idle,
        ReadingUnit,
        ReadingBeforeWrite,
        ReadingBack,
        AwaitingReturn,
        ReadingOnReturn
    };
    struct CompareRun {
        CompareStage stage = CompareStage::Idle;
        config_file::FileMeaning meaning{};
        std::vector<protocol::RecordByte> chosen;
        std::vector<protocol::RecordByte> sentRows;  // whose set command went out
        std::vector<protocol::RecordByte> awaiting;  // read-backs to come, in the order sent
        std::vector<protocol::RecordByte> noReply;   // sent, but no read-back came
        protocol::ConfigRecord held{};               // the unit's record before the write
        protocol::ConfigRecord sent{};               // held, with the values sent put in
        protocol::ConfigRecord readBack{};           // held, with the values read back put in
        journal::SourceFile file{};                  // what the journal names
    };
    CompareRun compare_{};
    // The file Open File last loaded and the values the panel showed from it: Set All names the
    // file only while it sends those values (not after a Get All or a change of the rows).
    struct LoadedFile {
        journal::SourceFile file;
        protocol::GivenValues shown{};
    };
    std::optional<LoadedFile> loadedFile_;
    // The firmware journal entries name: the last firmware reply of the unit on the port.
    journal::UnitFirmware unitFirmware_;
    // Which shown values are the controller's and which only a layout's defaults.
    ValueMarks m_valueMarks{view_};
    // What the rows gave when the port last closed: shown again when the next one opens.
    protocol::GivenValues earlierValues_{};
    // Whether the values shown came from Open File (until a Get All): how the Set All summary
    // names the rows it kept the controller's values for.
    bool loadedFromFile_ = false;
    // The journal entry Load into Panel last took its record from, until a Set All that is
    // about to write it onto another unit has asked.
    std::optional<journal::Entry> loadedEntry_;
    // Whether the relay and motor state shown is still the controller's after a comeback.
    OutputMarks m_outputMarks{view_};
    // What this connection has told the outputs to do, asked about before quitting.
    int m_auxRelayOnSent = 0;     // 1 after "On" went to the controller, 0 after "Off"
    int m_sliderDrivesMotor = 0;  // 1 after "Use Sensor" was cleared, 0 after it was checked

  private:
    std::array<RowValue, protocol::kParameterCount> rows_{};
    void FinishSendSelected();
    // Opens the journal's store with its first entry or listing, never here.
    void MakeJournal();
    // Keeps the input mode where the worker can read it when it puts a frame into words.
    void NoteInputMode() { inputModeForLog_.store(InputSource(), std::memory_order_relaxed); }

    PanelSettings options_;
    comm_log::CommLog ownCommLog_;
    comm_log::CommLog& commLog_;
    std::atomic<std::uint8_t> inputModeForLog_{0};
    // How the link's reports and late messages reach the user-interface thread.
    panel_core::UiHandOff& toUi_;
    panel_core::UiPoster poster_;
    Comeback::TimerMaker makeTimer_;
    panel_core::PortBox& portBox_;
    panel_core::PanelWindow& window_;
    // The file choosers the panel's own actions ask.
    panel_core::FileChoosers& files_;
    // The wait look and the pause after a setting command.
    panel_core::Busy& busy_;
    // The client, its worker and queue, the recorder and the prompts. Constructed with
    // references only; its worker starts at the end of the constructor and is stopped first
    // thing in the destructor, so it never runs while a member it reaches is missing.
    ControllerLink link_;
    // The link's prompts, where the panel's own messages go too.
    panel_core::Prompts& messages_;
    // The discovered devices after the COM names in the port box.
    std::unique_ptr<PortList> portList_;
    // Says in the status line when the controller stays silent or answers garbage.
    std::unique_ptr<ReplyWatch> replyWatch_;
    // Waits for the device of a lost link to come back; null when the panel does not wait.
    std::unique_ptr<Comeback> comeback_;
    // Which controls were enabled when the link was lost, to give them back on its return.
    std::vector<std::pair<int, bool>> heldControls_;
    // Whether the unit that answers after a comeback is the one that was lost.
    ReturnCheck returnCheck_;
    std::unique_ptr<PanelJournal> journal_;
};

}  // namespace fancfg::panel
