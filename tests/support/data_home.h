#pragma once
// Points XDG_DATA_HOME, where the default journal and every journal's spool live, at a folder of
// the test's own for as long as it lives, and back to what it was.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace fancfg::test_support {

class DataHome {
  public:
    explicit DataHome(const std::filesystem::path& folder) {
        if (const char* was = std::getenv("XDG_DATA_HOME")) {
            was_ = was;
        }
        ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
    }
    ~DataHome() {
        if (was_) {
            ::setenv("XDG_DATA_HOME", was_->c_str(), 1);
        } else {
            ::unsetenv("XDG_DATA_HOME");
        }
    }
    DataHome(const DataHome&) = delete;
    DataHome& operator=(const DataHome&) = delete;

  private:
    std::optional<std::string> was_;
};

}  // namespace fancfg::test_support
