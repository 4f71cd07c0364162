// Reading a file of any size must cost a fixed amount of memory. This executable counts every
// byte allocated through operator new, so it stays separate from the other tests.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <new>
#include <string>

#include "config_file/config_reader.h"
#include "temp_dir.h"

namespace {

std::atomic<std::size_t> allocatedBytes{0};

}  // namespace

void* operator new(std::size_t size) {
    allocatedBytes += size;
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
// GCC takes the replacement's free() for a mismatch with the operator new it pairs with.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace fancfg::config_file {
namespace {

constexpr std::size_t kHugeLine = 50 * 1024 * 1024;

// A file whose first line is `head` followed by kHugeLine copies of `filler`, then `rest`.
void WriteHugeLineFile(const std::filesystem::path& path, const std::string& head, char filler,
                       const std::string& rest) {
    std::ofstream out(path, std::ios::binary);
    out << head;
    const std::string block(1024 * 1024, filler);
    for (std::size_t written = 0; written < kHugeLine; written += block.size()) {
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    out << rest;
    ASSERT_TRUE(out.good());
}

TEST(ReadConfigFile, AHugeLineIsReadInBoundedMemory) {
    const struct {
        const char* name;
        std::string head;
        char filler;
        std::string rest;
        std::int64_t first;
    } cases[] = {
        {"letters", "12", 'x', "\r\n7\r\n", 12},
        {"digits", "", '9', "\n7", std::numeric_limits<std::int64_t>::max()},
        {"blanks", "", ' ', "-3\n7\n", -3},
        {"nul bytes", "5", '\0', "\n7\n", 5},
    };
    testing::TempDir dir;
    for (const auto& c : cases) {
        const auto path = dir / "huge.QMT";
        WriteHugeLineFile(path, c.head, c.filler, c.rest);
        const std::size_t before = allocatedBytes;
        const ReadResult result = ReadConfigFile(path);
        const std::size_t used = allocatedBytes - before;
        std::filesystem::remove(path);

        EXPECT_EQ(result.outcome, ReadOutcome::Loaded) << c.name;
        EXPECT_EQ(result.lines[protocol::RecordByte::IgnitionInput], c.first) << c.name;
        EXPECT_EQ(result.lines[protocol::RecordByte::InputSelection], 7) << c.name;
        EXPECT_FALSE(result.lines[protocol::RecordByte::AnalogSelection].has_value()) << c.name;
        EXPECT_LT(used, 64U * 1024) << c.name;
    }
}

}  // namespace
}  // namespace fancfg::config_file
