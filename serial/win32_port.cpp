#include "serial/win32_port.h"

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <utility>

#include "serial/line_dcb.h"
#include "serial/wake_up.h"
#include "win32/unique_handle.h"
#include "win32/wide_text.h"

namespace fancfg::serial {

namespace {

using Clock = std::chrono::steady_clock;

// Room the driver keeps for bytes not yet read or not yet sent: many replies' worth.
constexpr DWORD kQueueSize = 4096;
// A write may take 3 ms a byte plus 2 ms, as on Linux; the line needs about 1.04 ms a byte.
constexpr DWORD kWriteMsPerByte = 3;
constexpr DWORD kWriteMsExtra = 2;
// A port opened for plain (not overlapped) reads waits in ReadFile alone; with a wake-up to
// heed it waits in slices this long and looks at the wake-up between them.
constexpr std::int64_t kWakeUpSliceMs = 10;

// Reads that take what is waiting and return at once (wait 0), or that wait up to `wait` ms for
// the first byte and then return with every byte that is in; writes as long as the line needs.
COMMTIMEOUTS Timeouts(DWORD wait) {
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = wait == 0 ? 0 : MAXDWORD;
    timeouts.ReadTotalTimeoutConstant = wait;
    timeouts.WriteTotalTimeoutMultiplier = kWriteMsPerByte;
    timeouts.WriteTotalTimeoutConstant = kWriteMsExtra;
    return timeouts;
}

}  // namespace

std::wstring Win32DevicePath(std::string_view name) {
    if (name.find_first_of("\\/") != std::string_view::npos) {
        return win32::Widen(name);
    }
    return L"\\\\.\\" + win32::Widen(name);
}

std::wstring PortClaimName(std::string_view name) {
    std::wstring device = Win32DevicePath(name);
    constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";
    if (device.starts_with(kDevicePrefix)) {
        device.erase(0, kDevicePrefix.size());
    }
    for (wchar_t& c : device) {
        c = c == L'\\' ? L'/' : static_cast<wchar_t>(std::towupper(c));
    }
    return L"Global\\fancfg.port." + device;
}

bool IsLostDeviceError(DWORD error) {
    switch (error) {
        case ERROR_ACCESS_DENIED:      // the handle's device was removed
        case ERROR_BAD_COMMAND:        // the device no longer takes requests
        case ERROR_OPERATION_ABORTED:  // the driver ended the request as the device left
        case ERROR_DEVICE_NOT_CONNECTED:
        case ERROR_DEV_NOT_EXIST:
        case ERROR_GEN_FAILURE:
        case ERROR_INVALID_HANDLE:
        case ERROR_FILE_NOT_FOUND:
            return true;
        default:
            return false;
    }
}

Win32Port::~Win32Port() {
    Close();
}

std::optional<OpenError> Win32Port::Open(const LineSettings& settings, const std::string& path) {
    if (IsOpen()) {
        return OpenError{path, OpenStep::Open, ERROR_BUSY};
    }
    // No sharing: the system refuses every other opener (ERROR_ACCESS_DENIED) while we hold it.
    win32::UniqueHandle port(::CreateFileW(Win32DevicePath(path).c_str(),
                                           GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                           FILE_ATTRIBUTE_NORMAL, nullptr));
    const auto failedAt = [&path](OpenStep step, DWORD error) {
        return OpenError{path, step, static_cast<int>(error)};
    };
    if (!port.Valid()) {
        return failedAt(OpenStep::Open, ::GetLastError());
    }
    // The system's refusal above is what keeps a second opener off a real port. Some virtual
    // ports and Wine let one in, so the programs of this utility also claim the port's name.
    const HANDLE claim = ::CreateMutexW(nullptr, FALSE, PortClaimName(path).c_str());
    const DWORD claimError = ::GetLastError();
    win32::UniqueHandle portClaim(claim == nullptr ? INVALID_HANDLE_VALUE : claim);
    if (claim == nullptr || claimError == ERROR_ALREADY_EXISTS) {
        return failedAt(OpenStep::Lock, claim == nullptr ? claimError : ERROR_ALREADY_EXISTS);
    }
    DCB driverSettings{};
    driverSettings.DCBlength = sizeof(DCB);
    if (!::GetCommState(port.Get(), &driverSettings)) {
        return failedAt(OpenStep::TerminalCheck, ::GetLastError());
    }
    // RTS high only while sending, for an RS-485 transceiver: by the driver where it can (it
    // lowers RTS after the last stop bit), else by hand around each write.
    bool driverToggles = false;
    for (const DWORD rtsControl : {DWORD{RTS_CONTROL_TOGGLE}, DWORD{RTS_CONTROL_DISABLE}}) {
        auto wanted = ControllerLineDcb(driverSettings, settings, rtsControl);
        if (!wanted) {
            return failedAt(OpenStep::LineSettings, ERROR_INVALID_PARAMETER);
        }
        DCB actual{};
        actual.DCBlength = sizeof(DCB);
        if (!::SetCommState(port.Get(), &*wanted) || !::GetCommState(port.Get(), &actual)) {
            if (rtsControl == RTS_CONTROL_DISABLE) {
                return failedAt(OpenStep::LineSettings, ::GetLastError());
            }
            continue;
        }
        if (!HasLineFraming(actual, *wanted)) {
            return failedAt(OpenStep::LineSettings, ERROR_INVALID_PARAMETER);
        }
        driverToggles = actual.fRtsControl == RTS_CONTROL_TOGGLE;
        if (driverToggles || rtsControl == RTS_CONTROL_DISABLE) {
            break;
        }
    }
    COMMTIMEOUTS timeouts = Timeouts(0);
    if (!::SetupComm(port.Get(), kQueueSize, kQueueSize) ||
        !::SetCommTimeouts(port.Get(), &timeouts)) {
        const DWORD error = ::GetLastError();
        ::SetCommState(port.Get(), &driverSettings);
        return failedAt(OpenStep::LineSettings, error);
    }
    if (!driverToggles) {
        ::EscapeCommFunction(port.Get(), CLRRTS);
    }
    // Bytes that reached the port before this session are no reply to anything we send.
    ::PurgeComm(port.Get(), PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR);

    handle_ = std::move(port);
    claim_ = std::move(portClaim);
    driverSettings_ = driverSettings;
    driverTogglesRts_ = driverToggles;
    readWait_ = 0;
    lost_ = false;
    open_.store(true, std::memory_order_release);
    return std::nullopt;
}

bool Win32Port::SetReadWait(DWORD milliseconds) {
    if (milliseconds == readWait_) {
        return true;
    }
    COMMTIMEOUTS timeouts = Timeouts(milliseconds);
    if (!::SetCommTimeouts(handle_.Get(), &timeouts)) {
        return false;
    }
    readWait_ = milliseconds;
    return true;
}

std::optional<std::size_t> Win32Port::ReadSome(ReadBuffer& buffer, std::size_t at) {
    DWORD got = 0;
    if (::ReadFile(handle_.Get(), buffer.data() + at, static_cast<DWORD>(kReadCapacity - at), &got,
                   nullptr)) {
        return got;
    }
    const DWORD error = ::GetLastError();
    // A line error that ended the request (a break, say) leaves the port working once the
    // error is cleared; a port that cannot even say so is gone.
    DWORD lineErrors = 0;
    if (error == ERROR_OPERATION_ABORTED && ::ClearCommError(handle_.Get(), &lineErrors, nullptr)) {
        return std::size_t{0};
    }
    lost_ = true;
    return std::nullopt;
}

ReadResult Win32Port::Read(ReadBuffer& buffer, std::chrono::milliseconds window,
                           const WakeUp* wakeUp, ReadEnd end) {
    buffer.fill(0);
    if (!IsOpen() || lost_) {
        return {ReadStatus::Failed, 0};
    }
    const auto deadline = Clock::now() + window;
    std::size_t count = 0;
    while (count < kReadCapacity) {
        if (wakeUp != nullptr && wakeUp->IsSignalled()) {
            return {ReadStatus::Interrupted, count};
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        // Once bytes are in, a FirstData read only takes those already waiting.
        const bool waitMore = left.count() > 0 && !(end == ReadEnd::FirstData && count > 0);
        const std::int64_t longest =
            wakeUp != nullptr ? kWakeUpSliceMs : std::int64_t{MAXDWORD - 1};
        const DWORD wait =
            waitMore ? static_cast<DWORD>(std::min<std::int64_t>(left.count(), longest)) : 0;
        if (!SetReadWait(wait)) {
            lost_ = true;
            return {ReadStatus::Failed, count};
        }
        const auto got = ReadSome(buffer, count);
        if (!got) {
            return {ReadStatus::Failed, count};
        }
        count += *got;
        if (*got == 0 && !waitMore) {
            break;  // nothing waiting, and the window is over or the first data is in
        }
        // A line that never stops delivering still ends the window on time.
        if (left.count() <= 0) {
            break;
        }
    }
    buffer[count] = 0;
    return {ReadStatus::Ok, count};
}

bool Win32Port::Write(std::span<const std::uint8_t> data) {
    if (!IsOpen() || lost_) {
        return false;
    }
    if (!driverTogglesRts_) {
        ::EscapeCommFunction(handle_.Get(), SETRTS);
    }
    DWORD written = 0;
    const bool sent = ::WriteFile(handle_.Get(), data.data(), static_cast<DWORD>(data.size()),
                                  &written, nullptr) != FALSE;
    const DWORD error = sent ? ERROR_SUCCESS : ::GetLastError();
    if (!driverTogglesRts_) {
        // RTS must stay high until the last stop bit has left, not just until the driver took it.
        ::FlushFileBuffers(handle_.Get());
        ::EscapeCommFunction(handle_.Get(), CLRRTS);
    }
    if (!sent && IsLostDeviceError(error)) {
        lost_ = true;
    }
    return sent && written == data.size();
}

bool Win32Port::Close() {
    if (!IsOpen()) {
        return false;
    }
    open_.store(false, std::memory_order_release);
    if (!lost_) {
        ::SetCommState(handle_.Get(), &driverSettings_);
    }
    claim_.Reset();
    return handle_.Reset();
}

}  // namespace fancfg::serial
