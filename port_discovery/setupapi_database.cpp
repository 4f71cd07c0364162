// The COM ports Windows knows, read through SetupAPI (the device manager's "Ports" class) and
// the registry's list of serial ports (HARDWARE\DEVICEMAP\SERIALCOMM), which also names ports of
// drivers outside that class.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// clang-format off
#include <cfgmgr32.h>
#include <devguid.h>
#include <setupapi.h>
// clang-format on

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "port_discovery/com_port_news.h"
#include "port_discovery/device_database.h"
#include "port_discovery/windows_device_names.h"
#include "win32/wide_text.h"

namespace fancfg::port_discovery {

namespace {

// Stands for the driver of a port whose driver the system does not name; any name lists it.
constexpr std::string_view kUnnamedDriver = "serial";

struct DeviceInfoListDeleter {
    void operator()(void* list) const { ::SetupDiDestroyDeviceInfoList(list); }
};
using DeviceInfoList = std::unique_ptr<void, DeviceInfoListDeleter>;

struct KeyDeleter {
    void operator()(HKEY key) const { ::RegCloseKey(key); }
};
using Key = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyDeleter>;

// A string value of a registry key; empty when it is missing or not a string.
std::string RegistryString(HKEY key, const wchar_t* name) {
    DWORD type = 0;
    DWORD size = 0;
    if (::RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_SZ || size == 0) {
        return {};
    }
    std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
    if (::RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(value.data()),
                           &size) != ERROR_SUCCESS) {
        return {};
    }
    value.resize(std::wcslen(value.c_str()));
    return win32::Narrow(value);
}

std::string DeviceProperty(HDEVINFO list, SP_DEVINFO_DATA& device, DWORD property) {
    std::wstring value(256, L'\0');
    DWORD size = 0;
    if (!::SetupDiGetDeviceRegistryPropertyW(list, &device, property, nullptr,
                                             reinterpret_cast<BYTE*>(value.data()),
                                             static_cast<DWORD>(value.size() * sizeof(wchar_t)),
                                             &size)) {
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
            return {};
        }
        value.assign(size / sizeof(wchar_t) + 1, L'\0');
        if (!::SetupDiGetDeviceRegistryPropertyW(
                list, &device, property, nullptr, reinterpret_cast<BYTE*>(value.data()),
                static_cast<DWORD>(value.size() * sizeof(wchar_t)), nullptr)) {
            return {};
        }
    }
    value.resize(std::wcslen(value.c_str()));
    return win32::Narrow(value);
}

std::string InstanceId(DEVINST instance) {
    std::wstring id(MAX_DEVICE_ID_LEN + 1, L'\0');
    if (::CM_Get_Device_IDW(instance, id.data(), static_cast<ULONG>(id.size()), 0) != CR_SUCCESS) {
        return {};
    }
    id.resize(std::wcslen(id.c_str()));
    return win32::Narrow(id);
}

// The USB serial number of the port's adapter: in the port's own instance id (a CDC-ACM port),
// else in its parent's (an FTDI or CP210x port hangs below the USB device).
std::string UsbSerial(DEVINST instance) {
    std::string serial = UsbSerialFromInstanceId(InstanceId(instance));
    DEVINST parent = 0;
    if (serial.empty() && ::CM_Get_Parent(&parent, instance, 0) == CR_SUCCESS) {
        serial = UsbSerialFromInstanceId(InstanceId(parent));
    }
    return serial;
}

std::vector<TtyRecord> PortsClass() {
    std::vector<TtyRecord> ports;
    const DeviceInfoList list(::SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr,
                                                     DIGCF_PRESENT));
    if (list.get() == INVALID_HANDLE_VALUE) {
        return ports;
    }
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof(device);
    for (DWORD i = 0; ::SetupDiEnumDeviceInfo(list.get(), i, &device); ++i) {
        const HKEY opened =
            ::SetupDiOpenDevRegKey(list.get(), &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
        if (opened == INVALID_HANDLE_VALUE || opened == nullptr) {
            continue;
        }
        const Key key(opened);
        const std::string name = RegistryString(key.get(), L"PortName");
        if (!name.starts_with("COM")) {
            continue;  // a printer port shares the class
        }
        TtyRecord port;
        port.devNode = name;
        port.driver = DeviceProperty(list.get(), device, SPDRP_SERVICE);
        if (port.driver.empty()) {
            port.driver = kUnnamedDriver;
        }
        const std::string maker = DeviceProperty(list.get(), device, SPDRP_MFG);
        port.usbManufacturer = IsRealManufacturer(maker) ? maker : std::string();
        port.usbProduct =
            FriendlyNameWithoutPort(DeviceProperty(list.get(), device, SPDRP_FRIENDLYNAME), name);
        port.usbSerial = UsbSerial(device.DevInst);
        ports.push_back(std::move(port));
    }
    return ports;
}

// Ports the registry lists that the Ports class did not: virtual ports and those of drivers
// with a class of their own. Their names are all that is known.
void AddListedPorts(std::vector<TtyRecord>& ports) {
    HKEY opened = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ,
                        &opened) != ERROR_SUCCESS) {
        return;
    }
    const Key key(opened);
    for (DWORD i = 0;; ++i) {
        std::wstring valueName(256, L'\0');
        DWORD nameSize = static_cast<DWORD>(valueName.size());
        if (::RegEnumValueW(key.get(), i, valueName.data(), &nameSize, nullptr, nullptr, nullptr,
                            nullptr) != ERROR_SUCCESS) {
            break;
        }
        valueName.resize(nameSize);
        const std::string name = RegistryString(key.get(), valueName.c_str());
        const bool known = std::any_of(ports.begin(), ports.end(), [&](const TtyRecord& port) {
            return port.devNode == name;
        });
        if (!name.empty() && !known) {
            TtyRecord port;
            port.devNode = name;
            port.driver = kUnnamedDriver;
            ports.push_back(std::move(port));
        }
    }
}

class SetupApiDatabase final : public DeviceDatabase {
  public:
    std::vector<TtyRecord> Ttys() const override {
        auto ports = PortsClass();
        AddListedPorts(ports);
        return ports;
    }
    std::unique_ptr<DeviceChanges> WatchChanges() const override { return WatchComPortNews(); }
};

}  // namespace

std::unique_ptr<DeviceDatabase> MakeSetupApiDatabase() {
    return std::make_unique<SetupApiDatabase>();
}

}  // namespace fancfg::port_discovery
