#pragma once
// The parts of a view beyond its controls, for running the core's Panel without Qt: prompts and
// file choosers that record what they were asked, a busy look that counts, a hand-off whose
// user-interface thread is the test's own (work from the link's worker waits until the test
// carries it out), a port box and a window that record what the panel told them. PanelRig puts
// them together with a FakeView that starts as the template builds the window.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "panel_core/busy.h"
#include "panel_core/control_ids.h"
#include "panel_core/dialog_template.h"
#include "panel_core/file_choosers.h"
#include "panel_core/panel.h"
#include "panel_core/panel_window.h"
#include "panel_core/port_box.h"
#include "panel_core/prompts.h"
#include "panel_core/ui_hand_off.h"
#include "tests/panel_core/fake_view.h"
#include "tests/panel_core/recorded_timer.h"
#include "tests/support/wait_until.h"

namespace fancfg::panel_core::testing {

// Told on the test's thread; a port failure's box may come from the worker, hence the lock.
class FakePrompts final : public Prompts {
  public:
    void ShowMessage(std::string_view text) override { Add(messages_, text); }
    void ShowExplainedMessage(std::string_view text, std::string_view) override {
        Add(messages_, text);
    }
    bool AskYesNo(std::string_view question) override {
        Add(questions_, question);
        return false;
    }
    std::size_t AskChoice(std::string_view question,
                          std::span<const std::string_view> choices) override {
        Add(questions_, question);
        return choices.empty() ? 0 : choices.size() - 1;  // the escape choice
    }
    std::vector<std::string> Messages() const {
        const std::lock_guard lock(mutex_);
        return messages_;
    }
    std::vector<std::string> Questions() const {
        const std::lock_guard lock(mutex_);
        return questions_;
    }

  private:
    void Add(std::vector<std::string>& to, std::string_view text) {
        const std::lock_guard lock(mutex_);
        to.emplace_back(text);
    }
    mutable std::mutex mutex_;
    std::vector<std::string> messages_;
    std::vector<std::string> questions_;
};

// Every chooser answers what the test put in (by default nothing: cancelled); what was asked is
// kept.
class FakeFileChoosers final : public FileChoosers {
  public:
    std::optional<std::string> ChooseOpenFile(std::string_view filterName,
                                              std::string_view suffix) override {
        opened.push_back(std::string(filterName) + "/" + std::string(suffix));
        return openAnswer;
    }
    std::optional<std::string> ChooseSaveFile(std::string_view filterName, std::string_view suffix,
                                              std::string_view) override {
        saved.push_back(std::string(filterName) + "/" + std::string(suffix));
        return saveAnswer;
    }
    std::vector<std::string> opened;
    std::vector<std::string> saved;
    std::optional<std::string> openAnswer;
    std::optional<std::string> saveAnswer;
};

class CountingBusy final : public Busy {
  public:
    void BeginWait() override { ++waits; }
    void EndWait() override {}
    void Pause(std::chrono::milliseconds) override { ++pauses; }
    int waits = 0;
    int pauses = 0;
};

// The test's thread is the user-interface thread: work handed over from another thread waits in
// a queue until the test carries it out (Pump), or until Shutdown lets every waiting caller go.
class QueuedHandOff final : public UiHandOff {
  public:
    bool RunAndWait(std::function<void()> work) override {
        if (std::this_thread::get_id() == uiThread_) {
            work();
            return true;
        }
        auto done = std::make_shared<bool>(false);
        std::unique_lock lock(mutex_);
        if (shutDown_) {
            return false;
        }
        queue_.push_back([this, work = std::move(work), done] {
            work();
            const std::lock_guard doneLock(mutex_);
            *done = true;
        });
        changed_.wait(lock, [&] { return *done || shutDown_; });
        return *done;
    }
    bool Post(std::function<void()> work) override {
        const std::lock_guard lock(mutex_);
        if (shutDown_) {
            return false;
        }
        queue_.push_back(std::move(work));
        return true;
    }
    // Carries out what waits, in order, then what that handed over in turn.
    void Pump() {
        for (;;) {
            std::function<void()> work;
            {
                const std::lock_guard lock(mutex_);
                if (queue_.empty() || shutDown_) {
                    return;
                }
                work = std::move(queue_.front());
                queue_.pop_front();
            }
            work();
            changed_.notify_all();
        }
    }
    // Pumps until `done` holds or the deadline has passed; the condition's last value.
    bool PumpUntil(const std::function<bool()>& done,
                   std::chrono::steady_clock::time_point deadline) {
        for (;;) {
            Pump();
            if (done()) {
                return true;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            std::unique_lock lock(mutex_);
            changed_.wait_until(
                lock,
                std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(5)),
                [&] { return !queue_.empty() || shutDown_; });
        }
    }
    void Shutdown() {
        const std::lock_guard lock(mutex_);
        shutDown_ = true;
        queue_.clear();
        changed_.notify_all();
    }
    UiPoster MakePoster() {
        return [this](std::function<void()> work) { return Post(std::move(work)); };
    }

  private:
    const std::thread::id uiThread_ = std::this_thread::get_id();
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> queue_;
    bool shutDown_ = false;
};

// The port box's items are the view's list; the tips and the first paint are kept here.
class FakePortBox final : public PortBox {
  public:
    explicit FakePortBox(FakeView& view) : view_(view) {}
    int ItemCount() const override { return view_.ItemCount(panel::id::kPort); }
    std::string ItemText(int index) const override {
        return view_.ItemText(panel::id::kPort, index);
    }
    std::string Text() const override { return view_.GetText(panel::id::kPort); }
    void SetItemTip(int index, std::string_view text) override { itemTips[index] = text; }
    void SetTip(std::string_view text) override { tip = text; }
    void ReplaceItemsFrom(int first, std::span<const PortBoxItem> items) override {
        std::vector<std::string> names;
        for (int i = 0; i < first && i < ItemCount(); ++i) {
            names.push_back(ItemText(i));
        }
        for (auto it = itemTips.lower_bound(first); it != itemTips.end();) {
            it = itemTips.erase(it);
        }
        for (const auto& item : items) {
            itemTips[static_cast<int>(names.size())] = item.tip;
            names.push_back(item.name);
        }
        const int selected = view_.SelectedIndex(panel::id::kPort);
        view_.ResetList(panel::id::kPort);
        for (const auto& name : names) {
            view_.AddItem(panel::id::kPort, name);
        }
        view_.SelectIndex(panel::id::kPort, selected < first ? selected : -1);
    }
    void WatchText(std::function<void()> changed) override { textChanged_ = std::move(changed); }
    void AfterFirstPaint(std::function<void()> work) override { firstPaint_ = std::move(work); }

    // The window has been painted for the first time.
    void Paint() {
        if (auto work = std::exchange(firstPaint_, {})) {
            work();
        }
    }
    std::string tip;
    std::map<int, std::string> itemTips;

  private:
    FakeView& view_;
    std::function<void()> textChanged_;
    std::function<void()> firstPaint_;
};

class FakeWindow final : public PanelWindow {
  public:
    explicit FakeWindow(QueuedHandOff& toUi) : toUi_(toUi) {}
    void SetTitle(std::string_view text) override { title = text; }
    void Close() override { ++closed; }
    void WaitProcessingEvents(const std::function<bool()>& done,
                              std::chrono::steady_clock::time_point deadline) override {
        toUi_.PumpUntil(done, deadline);
    }
    void ShowCommLog() override { ++commLogShown; }
    void ShowHistory() override { ++historyShown; }
    CompareDisplay& ShowCompare(CompareDisplay::SendRequest) override { throw Unexpected(); }
    CompareDisplay* Compare() override { return nullptr; }

    std::string title;
    int closed = 0;
    int commLogShown = 0;
    int historyShown = 0;

  private:
    struct Unexpected : std::logic_error {
        Unexpected() : std::logic_error("no test here opens the Compare with File window") {}
    };
    QueuedHandOff& toUi_;
};

// Every control of the panel's template, as the window starts: its caption, its items, enabled
// as the template says.
inline FakeView TemplateView() {
    std::vector<int> ids;
    for (const auto& control : PanelTemplate().controls) {
        if (control.id != kNoId) {
            ids.push_back(control.id);
        }
    }
    FakeView view(ids);
    for (const auto& control : PanelTemplate().controls) {
        if (control.id == kNoId) {
            continue;
        }
        view.SetText(control.id, control.caption);
        for (const std::string_view item : control.items) {
            view.AddItem(control.id, item);
        }
        view.EnableControl(control.id, control.enabled);
    }
    return view;
}

// A Panel on the fakes, its dialog initialised. The link's worker runs, but no port is opened
// unless a test asks for one.
struct PanelRig {
    PanelRig() {
        panel = std::make_unique<panel::Panel>(
            panel::PanelView{
                view, prompts, files, busy, toUi, toUi.MakePoster(),
                [this](std::function<void()> work) { return timers.Make(std::move(work)); },
                portBox, window},
            Settings());
        panel->OnInitDialog();
    }
    ~PanelRig() {
        // As the real view does: a worker waiting on the hand-off is let go before it is joined.
        toUi.Shutdown();
        panel->Shutdown();
    }
    PanelRig(const PanelRig&) = delete;
    PanelRig& operator=(const PanelRig&) = delete;

    static panel::PanelSettings Settings() {
        panel::PanelSettings settings;
        settings.busyPause = std::chrono::milliseconds(0);
        settings.comeback.window = std::chrono::milliseconds(0);  // no timer of its own
        return settings;
    }
    // What the worker's report of an opened port does on the user-interface thread.
    void PortOpened() { panel->HandlePortOpened(1); }
    // The user picks item `index` of a list.
    void Choose(int id, int index) {
        view.SelectIndex(id, index);
        panel->OnControlEvent(id, ControlEvent::SelChange);
    }
    bool PumpUntil(const std::function<bool()>& done) {
        return toUi.PumpUntil(done, std::chrono::steady_clock::now() + test_support::kWaitDeadline);
    }

    FakeView view = TemplateView();
    FakePrompts prompts;
    FakeFileChoosers files;
    CountingBusy busy;
    QueuedHandOff toUi;
    RecordedTimers timers{8};
    FakePortBox portBox{view};
    FakeWindow window{toUi};
    std::unique_ptr<panel::Panel> panel;
};

}  // namespace fancfg::panel_core::testing
