#pragma once
// The panel as a technician meets it: a real CDravixDlg with real widgets (offscreen), its real
// serial worker, and the simulated controller on a pseudo-terminal mapped to COM1. Message boxes
// and questions are captured instead of shown. Derived fixtures may change simOptions /
// panelOptions in their constructor before SetUp builds everything.

#include <gtest/gtest.h>

#include <QApplication>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "panel/control_ids.h"
#include "panel/dravix_dlg.h"
#include "sim/pty_controller.h"
#include "sim/sim_options.h"
#include "tests/support/wait_until.h"

namespace fancfg::panel::testing {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// The one QApplication of the test process, created on first use with the offscreen platform
// unless QT_QPA_PLATFORM says otherwise.
QApplication& Application();

// Processes Qt events until `condition` holds or `timeout` has passed; returns the condition's
// last value. Everything the worker asks of the user-interface thread happens in here.
bool PumpUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = test_support::kWaitDeadline);
// Processes events for the given time.
void PumpFor(std::chrono::milliseconds duration);

// How many of this process's descriptors are open on `path` (resolving symbolic links).
int DescriptorsOpenOn(const std::string& path);

class PanelFixture : public ::testing::Test {
  protected:
    PanelFixture();
    ~PanelFixture() override;

    void SetUp() override;
    void TearDown() override;

    // --- the parts ---
    CDravixDlg& Dlg() { return *dlg_; }
    sim::PtyController& Sim() { return *sim_; }
    // Destroys the dialog now (as the shell does when the modal run ends).
    void DestroyDialog();
    // A further simulated controller on a new pseudo-terminal (nothing maps to it).
    std::unique_ptr<sim::PtyController> StartSimulator() const;

    // --- the user's actions, through the real widgets ---
    void Click(int id);
    // Picks item `index` of a list as a user does: the selection changes and the list reports
    // that the user activated it.
    void Choose(int id, int index);
    // Replaces the port box's text with typed text.
    void TypePortName(const std::string& text);

    // --- waiting ---
    // Clicks "Open" and waits until the panel shows the port open. False on timeout.
    bool OpenPort();
    // Clicks "Close" and waits until the panel shows the port closed. False on timeout.
    bool ClosePort();
    // Waits (processing events) until the simulator has received at least `count` frames.
    bool WaitForFrames(std::size_t count,
                       std::chrono::milliseconds timeout = test_support::kWaitDeadline);
    std::vector<Bytes> Frames() const { return sim_->ReceivedFrames(); }
    // Frames received after the first `skip`.
    std::vector<Bytes> FramesAfter(std::size_t skip) const;

    // --- reading the panel ---
    std::string Text(int id) const { return dlg_->GetText(id); }
    bool Enabled(int id) const { return dlg_->IsControlEnabled(id); }
    int Selected(int id) const { return dlg_->SelectedIndex(id); }
    std::string SelectedText(int id) const { return dlg_->ItemText(id, Selected(id)); }
    std::vector<std::string> Items(int id) const;
    // Message box texts shown so far, in order.
    std::vector<std::string> Messages() const;
    // Yes/No questions asked so far, in order; each is answered with `answer` (No unless set).
    std::vector<std::string> Questions() const;
    void AnswerQuestions(bool yes) { answerYes_ = yes; }
    // Questions with buttons of their own are answered with choice `index` (the last, the
    // escape choice, unless set); the buttons the latest one offered.
    void AnswerChoice(std::size_t index) { choice_ = index; }
    std::vector<std::string> ChoicesOffered() const {
        const std::lock_guard lock(messagesMutex_);
        return choicesOffered_;
    }

    // Set these in a derived fixture's constructor to change what SetUp builds. The port map
    // gets COM1 -> com1Path in SetUp, or the simulator's device when com1Path is empty.
    sim::SimOptions simOptions;
    PanelOptions panelOptions;
    std::string com1Path;

  private:
    std::unique_ptr<sim::PtyController> sim_;
    std::unique_ptr<CDravixDlg> dlg_;
    mutable std::mutex messagesMutex_;
    std::vector<std::string> messages_;
    std::vector<std::string> questions_;
    bool answerYes_ = false;
    std::vector<std::string> choicesOffered_;
    std::size_t choice_ = static_cast<std::size_t>(-1);
};

}  // namespace fancfg::panel::testing
