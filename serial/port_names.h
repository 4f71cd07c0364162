#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace fancfg::serial {

// Maps the names a technician picks or types to device paths: "COMn" (n = 1..255) is
// /dev/ttyS(n-1) unless mapped otherwise (on Windows: the COM port of that name); any other text
// is a device path as it stands.
class PortNameMap {
  public:
    // Maps "COMn" to path; false when the name is not COM1..COM255.
    bool Map(std::string_view comName, std::string path);
    // Parses "COMn=PATH" as given on the command line; false when malformed.
    bool AddMapping(std::string_view assignment);
    std::string Resolve(std::string_view name) const;
    // n for "COMn" with n in 1..255 (letters in any case, no sign or leading zero), else nothing.
    static std::optional<int> ComNumber(std::string_view name);

  private:
    std::map<int, std::string> mapped_;
};

}  // namespace fancfg::serial
