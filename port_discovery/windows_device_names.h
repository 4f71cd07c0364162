#pragma once
// What Windows' device manager says of a COM port, turned into the port list's terms. Plain text
// work, so that it is tested on every system; setupapi_database.cpp feeds it on Windows.

#include <string>
#include <string_view>

namespace fancfg::port_discovery {

// The USB serial number in a device instance id: "USB\VID_0403&PID_6001\A12345XY" gives
// "A12345XY". Nothing for another bus, or when Windows made the last part up because the device
// has no serial number of its own (such parts carry '&': "5&2B3C1D&0&1").
std::string UsbSerialFromInstanceId(std::string_view instanceId);

// The friendly name without the port it ends in: "USB Serial Port (COM5)" gives
// "USB Serial Port".
std::string FriendlyNameWithoutPort(std::string_view friendlyName, std::string_view portName);

// Whether the device manager's maker is a real name: the built-in ports say
// "(Standard port types)".
bool IsRealManufacturer(std::string_view manufacturer);

}  // namespace fancfg::port_discovery
