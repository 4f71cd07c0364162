#include "port_discovery/port_discovery.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>

namespace fancfg::port_discovery {

namespace {

constexpr std::string_view kByIdDirectory = "/dev/serial/by-id/";

// USB strings come from the device itself: keep them on one printable line.
std::string Printable(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        out.push_back(byte < 0x20 || byte == 0x7f ? ' ' : c);
    }
    const auto first = out.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

// Real hardware only: virtual terminals and consoles have no driver behind them, and a
// serial-core line of type 0 is a placeholder with no UART (the unused ttyS4..ttyS31).
bool IsRealSerialDevice(const TtyRecord& record) {
    return !record.devNode.empty() && !record.driver.empty() && record.uartType.value_or(1) != 0;
}

std::string ByIdLink(const TtyRecord& record) {
    std::vector<std::string> byId;
    for (const auto& link : record.links) {
        if (link.starts_with(kByIdDirectory) && link.size() > kByIdDirectory.size()) {
            byId.push_back(link);
        }
    }
    // Several interfaces of one adapter each get their own link; the shortest is the plainest.
    const auto best = std::min_element(byId.begin(), byId.end(), [](const auto& a, const auto& b) {
        return std::tuple(a.size(), a) < std::tuple(b.size(), b);
    });
    return best == byId.end() ? std::string() : *best;
}

std::string AdapterName(const std::string& manufacturer, const std::string& product) {
    if (product.empty()) {
        return manufacturer;
    }
    // Many adapters repeat their maker in the product string ("FTDI" / "FTDI USB Serial").
    if (manufacturer.empty() || product.starts_with(manufacturer)) {
        return product;
    }
    return manufacturer + " " + product;
}

std::string Describe(const SerialDevice& device, const TtyRecord& record) {
    std::string adapter = AdapterName(device.manufacturer, device.product);
    if (adapter.empty()) {
        adapter = record.uartType ? "serial port" : "serial device";
    }
    std::string text = adapter;
    if (!device.serialNumber.empty()) {
        text += ", serial " + device.serialNumber;
    }
    return text + ", " + device.devNode;
}

SerialDevice ToSerialDevice(const TtyRecord& record) {
    SerialDevice device;
    device.devNode = record.devNode;
    device.byIdName = ByIdLink(record);
    device.name = device.byIdName.empty() ? device.devNode : device.byIdName;
    device.manufacturer = Printable(record.usbManufacturer);
    device.product = Printable(record.usbProduct);
    device.serialNumber = Printable(record.usbSerial);
    device.description = Describe(device, record);
    return device;
}

// "/dev/ttyUSB10" as ("/dev/ttyUSB", 10), so that numbered nodes sort as people count.
std::tuple<std::string_view, std::size_t, unsigned long> NaturalKey(std::string_view node) {
    const auto digits = node.find_last_not_of("0123456789") + 1;
    const std::string_view number = node.substr(digits);
    unsigned long value = 0;
    for (const char c : number) {
        value = value * 10 + static_cast<unsigned long>(c - '0');
    }
    return {node.substr(0, digits), number.size(), value};
}

bool ListsBefore(const SerialDevice& a, const SerialDevice& b) {
    const bool aStable = !a.byIdName.empty();
    const bool bStable = !b.byIdName.empty();
    if (aStable != bStable) {
        return aStable;
    }
    if (aStable) {
        return a.name < b.name;
    }
    const auto [aPrefix, aDigits, aValue] = NaturalKey(a.devNode);
    const auto [bPrefix, bDigits, bValue] = NaturalKey(b.devNode);
    return std::tie(aPrefix, aValue, aDigits, a.devNode) <
           std::tie(bPrefix, bValue, bDigits, b.devNode);
}

std::string ResolvedPath(std::string_view path) {
    std::error_code error;
    const auto resolved = std::filesystem::canonical(std::filesystem::path(path), error);
    return error ? std::string() : resolved.string();
}

// Tells no devices when the system's database cannot be had, so that a machine without it
// still runs with the COM names alone.
class NoDevices final : public DeviceDatabase {
  public:
    std::vector<TtyRecord> Ttys() const override { return {}; }
    std::unique_ptr<DeviceChanges> WatchChanges() const override { return nullptr; }
};

}  // namespace

PortDiscovery::PortDiscovery(std::unique_ptr<DeviceDatabase> database)
    : database_(database ? std::move(database) : std::make_unique<NoDevices>()) {}

PortDiscovery PortDiscovery::ForThisSystem() {
#ifdef _WIN32
    return PortDiscovery(MakeSetupApiDatabase());
#else
    return PortDiscovery(MakeUdevDatabase());
#endif
}

std::vector<SerialDevice> PortDiscovery::List() const {
    std::vector<SerialDevice> devices;
    for (const auto& record : database_->Ttys()) {
        if (IsRealSerialDevice(record)) {
            devices.push_back(ToSerialDevice(record));
        }
    }
    std::sort(devices.begin(), devices.end(), ListsBefore);
    return devices;
}

std::optional<SerialDevice> PortDiscovery::Find(std::string_view path) const {
    if (path.empty()) {
        return std::nullopt;
    }
    const auto records = database_->Ttys();
    const auto named = [&](std::string_view wanted) -> std::optional<SerialDevice> {
        for (const auto& record : records) {
            if (!IsRealSerialDevice(record)) {
                continue;
            }
            if (record.devNode == wanted ||
                std::find(record.links.begin(), record.links.end(), wanted) != record.links.end()) {
                return ToSerialDevice(record);
            }
        }
        return std::nullopt;
    };
    if (auto device = named(path)) {
        return device;
    }
    // A link of the user's own (or a relative path) that leads to a known node.
    const std::string resolved = ResolvedPath(path);
    if (!resolved.empty() && resolved != path) {
        return named(resolved);
    }
    return std::nullopt;
}

std::unique_ptr<DeviceChanges> PortDiscovery::WatchChanges() const {
    return database_->WatchChanges();
}

std::string FormatDeviceLines(const std::vector<SerialDevice>& devices) {
    std::string text;
    for (const auto& device : devices) {
        text += device.name + '\t' + device.devNode + '\t' + device.description + '\n';
    }
    return text;
}

}  // namespace fancfg::port_discovery
