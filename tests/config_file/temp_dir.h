#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fancfg::config_file::testing {

// A fresh directory removed with everything in it at the end of the test.
class TempDir {
  public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }
    // The names in the directory, sorted.
    std::vector<std::string> Names() const;

  private:
    std::filesystem::path path_;
};

void WriteBytes(const std::filesystem::path& path, std::string_view bytes);
std::string ReadBytes(const std::filesystem::path& path);

}  // namespace fancfg::config_file::testing
