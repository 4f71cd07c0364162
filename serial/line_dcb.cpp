#include "serial/line_dcb.h"

namespace fancfg::serial {

namespace {

constexpr DWORD kBaudRate = CBR_9600;

std::optional<BYTE> DcbParity(Parity parity) {
    switch (parity) {
        case Parity::None:
            return BYTE{NOPARITY};
        case Parity::Odd:
            return BYTE{ODDPARITY};
        case Parity::Even:
            return BYTE{EVENPARITY};
    }
    return std::nullopt;
}

std::optional<BYTE> DcbStopBits(StopBits stopBits) {
    switch (stopBits) {
        case StopBits::One:
            return BYTE{ONESTOPBIT};
        case StopBits::Two:
            return BYTE{TWOSTOPBITS};
    }
    return std::nullopt;
}

}  // namespace

std::optional<DCB> ControllerLineDcb(const DCB& driverSettings, const LineSettings& settings,
                                     DWORD rtsControl) {
    const auto parity = DcbParity(settings.parity);
    const auto stopBits = DcbStopBits(settings.stopBits);
    if (settings.byteSize < 5 || settings.byteSize > 8 || !parity || !stopBits) {
        return std::nullopt;
    }
    DCB dcb = driverSettings;
    dcb.DCBlength = sizeof(DCB);
    dcb.BaudRate = kBaudRate;
    dcb.ByteSize = settings.byteSize;
    dcb.Parity = *parity;
    dcb.StopBits = *stopBits;
    dcb.fBinary = TRUE;
    dcb.fParity = *parity == NOPARITY ? FALSE : TRUE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fTXContinueOnXoff = TRUE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;  // a zero byte is data (the reserved bytes are often zero)
    dcb.fRtsControl = rtsControl;
    // A framing or parity error must not stop every later read until it is cleared: the
    // exchange sees the damaged reply and asks again.
    dcb.fAbortOnError = FALSE;
    return dcb;
}

bool HasLineFraming(const DCB& actual, const DCB& wanted) {
    return actual.BaudRate == wanted.BaudRate && actual.ByteSize == wanted.ByteSize &&
           actual.Parity == wanted.Parity && actual.StopBits == wanted.StopBits;
}

}  // namespace fancfg::serial
