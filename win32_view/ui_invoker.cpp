#include "win32_view/ui_invoker.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "win32_view/message_window.h"

namespace fancfg::win32_view {
namespace {

enum class Stage { Queued, Running, Done, Dropped };

struct Job {
    std::function<void()> work;
    Stage stage = Stage::Queued;  // guarded by State::mutex
};

constexpr UINT kWakeMessage = WM_APP + 1;

}  // namespace

struct Win32UiInvoker::State {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::shared_ptr<Job>> queue;
    std::deque<std::function<void()>> posted;  // nobody waits for these
    bool shutDown = false;
    HWND wakeWindow = nullptr;  // posted to under mutex while not shut down

    const std::thread::id uiThread = std::this_thread::get_id();
    // User-interface thread only.
    bool draining = false;
    bool drainingPosted = false;

    // PostMessage never waits for the thread it wakes; a full queue of messages means the
    // thread is far behind and will drain anyway.
    void Wake() const { ::PostMessageW(wakeWindow, kWakeMessage, 0, 0); }

    bool Post(std::function<void()> work) {
        const std::lock_guard lock(mutex);
        if (shutDown || wakeWindow == nullptr) {
            return false;
        }
        posted.push_back(std::move(work));
        Wake();
        return true;
    }

    // Posted work goes first: whatever a thread posted before it called RunAndWait was posted
    // earlier. It also runs inside a nested message loop opened by waited-for work, whose caller
    // is held anyway; a nested loop inside posted work leaves the rest of it queued.
    void DrainPosted() {
        if (drainingPosted) {
            return;
        }
        drainingPosted = true;
        for (;;) {
            std::function<void()> work;
            {
                const std::lock_guard lock(mutex);
                if (posted.empty() || shutDown) {
                    posted.clear();
                    break;
                }
                work = std::move(posted.front());
                posted.pop_front();
            }
            work();
        }
        drainingPosted = false;
    }

    // Runs the queued work in order. A nested message loop inside one piece of work (a message
    // box) leaves the rest queued, so the order of completion stays the order of the calls.
    void Drain() {
        DrainPosted();
        if (draining) {
            return;
        }
        draining = true;
        for (;;) {
            std::shared_ptr<Job> job;
            {
                const std::lock_guard lock(mutex);
                if (queue.empty()) {
                    break;
                }
                job = std::move(queue.front());
                queue.pop_front();
                if (shutDown) {
                    job->stage = Stage::Dropped;
                    continue;
                }
                job->stage = Stage::Running;
            }
            Finish(*job);
        }
        draining = false;
    }

    void Finish(Job& job) {
        // Marks the job done even if its work throws, so its caller is never left waiting.
        struct Completion {
            State& state;
            Job& job;
            ~Completion() {
                job.work = nullptr;  // captured references die while the caller still waits
                {
                    const std::lock_guard lock(state.mutex);
                    job.stage = Stage::Done;
                }
                state.changed.notify_all();
            }
        } completion{*this, job};
        job.work();
    }

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == kWakeMessage) {
            if (auto* state =
                    reinterpret_cast<State*>(::GetWindowLongPtrW(window, GWLP_USERDATA))) {
                state->Drain();
            }
            return 0;
        }
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
};

Win32UiInvoker::Win32UiInvoker() : state_(std::make_shared<State>()) {
    state_->wakeWindow = MakeMessageWindow(L"fancfg.UiInvoker", &State::WindowProc, state_.get());
}

Win32UiInvoker::~Win32UiInvoker() {
    Shutdown();
    HWND window = nullptr;
    {
        const std::lock_guard lock(state_->mutex);
        std::swap(window, state_->wakeWindow);
        // Queued work keeps references into its callers' frames; they have been told to return.
        state_->queue.clear();
        state_->posted.clear();
    }
    if (window != nullptr) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        ::DestroyWindow(window);
    }
}

bool Win32UiInvoker::RunAndWait(std::function<void()> work) {
    const std::shared_ptr<State> state = state_;
    if (std::this_thread::get_id() == state->uiThread) {
        if (IsShutDown()) {
            return false;
        }
        work();
        return true;
    }
    const auto job = std::make_shared<Job>();
    job->work = std::move(work);
    std::unique_lock lock(state->mutex);
    if (state->shutDown) {
        return false;
    }
    state->queue.push_back(job);
    state->Wake();
    // Work that has started is always waited for: it may use the caller's data. Work that has
    // not started is abandoned by Shutdown() and will never start.
    state->changed.wait(lock, [&] {
        return job->stage == Stage::Done || (state->shutDown && job->stage == Stage::Queued);
    });
    return job->stage == Stage::Done;
}

bool Win32UiInvoker::Post(std::function<void()> work) {
    return state_->Post(std::move(work));
}

bool Win32UiInvoker::Poster::Post(std::function<void()> work) const {
    return state_ != nullptr && state_->Post(std::move(work));
}

void Win32UiInvoker::Shutdown() {
    {
        const std::lock_guard lock(state_->mutex);
        state_->shutDown = true;
    }
    state_->changed.notify_all();
}

bool Win32UiInvoker::IsShutDown() const {
    const std::lock_guard lock(state_->mutex);
    return state_->shutDown;
}

std::size_t Win32UiInvoker::WaitingCalls() const {
    const std::lock_guard lock(state_->mutex);
    return state_->queue.size();
}

bool Win32UiInvoker::IsUiThread() const {
    return std::this_thread::get_id() == state_->uiThread;
}

}  // namespace fancfg::win32_view
