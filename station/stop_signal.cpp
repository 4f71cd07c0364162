/*
 * Turns a request to stop into something one thread can wait for. On Windows a console handler
 * releases a semaphore that Wait acquires; elsewhere the constructor blocks the signals and Wait
 * takes them with sigwait.
 */
#include "station/stop_signal.h"

#ifdef _WIN32
#include <windows.h>

#include <semaphore>
#else
#include <pthread.h>
#include <signal.h>
#endif

namespace fancfg::station {

#ifdef _WIN32
namespace {
// The console's handler is called with no context of ours: the one thing it reaches is this.
std::binary_semaphore& Asked() {
    static std::binary_semaphore asked{0};
    return asked;
}

BOOL WINAPI OnConsoleEvent(DWORD) {
    // Releasing before Wait is reached loses nothing: the count stays 1 and acquire returns at
    // once.
    Asked().release();
    return TRUE;
}
}  // namespace

struct StopSignal::Held {};

StopSignal::StopSignal() : held_(std::make_unique<Held>()) {
    ::SetConsoleCtrlHandler(&OnConsoleEvent, TRUE);
}

StopSignal::~StopSignal() {
    ::SetConsoleCtrlHandler(&OnConsoleEvent, FALSE);
}

void StopSignal::Wait() {
    Asked().acquire();
}
#else
struct StopSignal::Held {
    sigset_t stops{};
    sigset_t before{};
};

// Threads started later inherit this mask; a blocked signal stays pending until sigwait takes it.
StopSignal::StopSignal() : held_(std::make_unique<Held>()) {
    sigemptyset(&held_->stops);
    sigaddset(&held_->stops, SIGINT);
    sigaddset(&held_->stops, SIGTERM);
    ::pthread_sigmask(SIG_BLOCK, &held_->stops, &held_->before);
}

// The mask belongs to the calling thread, so destroy this on the thread that made it.
StopSignal::~StopSignal() {
    ::pthread_sigmask(SIG_SETMASK, &held_->before, nullptr);
}

void StopSignal::Wait() {
    int signal = 0;
    ::sigwait(&held_->stops, &signal);
}
#endif

}  // namespace fancfg::station
