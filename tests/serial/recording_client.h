#pragma once
// A serial client that records what the worker reports, and a sink that words the failures it
// reports as the panel does and records them, so that tests can wait for them and look at them
// from the test thread.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "port_diagnosis/link_failure_message.h"
#include "serial/serial_client.h"

namespace fancfg::serial::testing {

// Takes the failures a test's client reports, on the worker thread, which waits meanwhile.
class FailureReceiver {
  public:
    virtual void Receive(const LinkFailure& failure) = 0;

  protected:
    ~FailureReceiver() = default;
};

// The client's options and where its failures go (null: nowhere).
struct TestOptions : SerialClientOptions {
    FailureReceiver* failures = nullptr;
};

// Client options for a test that owns its port and failure receiver.
inline TestOptions TestClientOptions(Port& port, FailureReceiver& failures,
                                     std::chrono::milliseconds readWindow) {
    TestOptions options;
    options.timing.readWindow = readWindow;
    options.failures = &failures;
    options.port = &port;
    return options;
}

// Words each failure as the panel does and keeps the message and what goes below it.
class CapturingSink final : public FailureReceiver {
  public:
    // Empty: a failed open's message stands alone.
    port_diagnosis::OpenFailureExplainer explainOpenFailure;

    void Receive(const LinkFailure& failure) override {
        const auto message = port_diagnosis::WordLinkFailure(failure, explainOpenFailure);
        std::lock_guard lock(mutex_);
        failures_.push_back(failure);
        texts_.emplace_back(message.text);
        explanations_.emplace_back(message.explanation);
    }
    // The failures as reported, in order.
    std::vector<LinkFailure> Failures() const {
        std::lock_guard lock(mutex_);
        return failures_;
    }
    // The messages themselves, in order.
    std::vector<std::string> Texts() const {
        std::lock_guard lock(mutex_);
        return texts_;
    }
    // What was shown below each message (empty for a plain one).
    std::vector<std::string> Explanations() const {
        std::lock_guard lock(mutex_);
        return explanations_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<LinkFailure> failures_;
    std::vector<std::string> texts_;
    std::vector<std::string> explanations_;
};

struct Event {
    enum class Kind { Opened, Closed, Received, Written };
    Kind kind;
    int value = 0;                   // the callback's int argument
    std::vector<std::uint8_t> data;  // Received: the bytes
    bool zeroAfterData = false;      // Received: whether data[count] was 0
    bool operator==(const Event&) const = default;
};

inline Event Opened(int v) {
    return {Event::Kind::Opened, v, {}, false};
}
inline Event Closed(int v) {
    return {Event::Kind::Closed, v, {}, false};
}
inline Event Written(int v) {
    return {Event::Kind::Written, v, {}, false};
}
inline Event Received(std::vector<std::uint8_t> data) {
    const int count = static_cast<int>(data.size());
    return {Event::Kind::Received, count, std::move(data), true};
}

inline std::ostream& operator<<(std::ostream& os, const Event& e) {
    static constexpr const char* kNames[] = {"Opened", "Closed", "Received", "Written"};
    return os << kNames[static_cast<int>(e.kind)] << '(' << e.value << ')';
}

// Outlives the client, so that a test can check that nothing arrived during destruction.
class EventLog {
  public:
    void Add(Event e) {
        {
            std::lock_guard lock(mutex_);
            events_.push_back(std::move(e));
        }
        changed_.notify_all();
    }
    std::vector<Event> Events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    // Waits until at least count events are in; returns them all.
    std::vector<Event> WaitFor(std::size_t count,
                               std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, timeout, [&] { return events_.size() >= count; });
        return events_;
    }

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Event> events_;
};

class RecordingClient : public CSerialIO {
  public:
    // Runs on the worker after each event is logged; set before the first request.
    using Hook = std::function<void(RecordingClient&, const Event&)>;

    explicit RecordingClient(TestOptions options,
                             std::shared_ptr<EventLog> log = std::make_shared<EventLog>(),
                             Hook hook = {})
        : CSerialIO(options),
          failures_(options.failures),
          log_(std::move(log)),
          hook_(std::move(hook)) {}
    ~RecordingClient() override { StopWorker(); }

    EventLog& Log() { return *log_; }
    std::shared_ptr<EventLog> SharedLog() { return log_; }

  protected:
    void OnPortOpened(int opened) override { Record(Opened(opened)); }
    void OnPortClosed(int closed) override { Record(Closed(closed)); }
    void OnDataWritten(int result) override { Record(Written(result)); }
    void OnDataReceived(const char* data, unsigned long count) override {
        Event e = Received(std::vector<std::uint8_t>(data, data + count));
        e.zeroAfterData = data[count] == 0;
        Record(std::move(e));
    }
    void OnLinkFailure(const LinkFailure& failure) override {
        if (failures_ != nullptr) {
            failures_->Receive(failure);
        }
    }

  private:
    void Record(Event e) {
        log_->Add(e);
        if (hook_) {
            hook_(*this, e);
        }
    }

    FailureReceiver* failures_;
    std::shared_ptr<EventLog> log_;
    Hook hook_;
};

}  // namespace fancfg::serial::testing
