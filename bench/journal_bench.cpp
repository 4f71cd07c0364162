// One journal entry on SQLite: the time Record takes for a write entry with all three records,
// into a file that already holds entries, as on a station that has been at work for a while; and
// the same while the journal cannot be written (into the spool), then the spool's delivery.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "journal/journal.h"
#include "journal/sqlite_store.h"

namespace {

using namespace fancfg;
using Clock = std::chrono::steady_clock;

// Written before the clock is used, so that the measured entries go into a table that already has
// rows.
constexpr int kWarmEntries = 2000;
constexpr int kMeasured = 2000;

// Only the port and the record's bytes depend on n, and both wrap: n = 300 gives port number 300 %
// 16 = 12 and, cut to eight bits, the fill byte 44. The three records are equal.
journal::Entry WriteEntry(int n) {
    journal::Entry e;
    e.kind = journal::EntryKind::Write;
    e.station = "line-3";
    e.user = "tech";
    e.program = "fancfg-cli";
    e.version = "2.18";
    e.port = "/dev/ttyUSB" + std::to_string(n % 16);
    e.adapter = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
    e.usbSerial = "A50285BI";
    e.firmware = "FW1.3";
    protocol::ConfigRecord record;
    record.bytes.fill(static_cast<std::uint8_t>(n));
    e.record = record;
    e.sent = record;
    e.readBack = record;
    e.result = "ok";
    return e;
}

// Sorts a copy and takes the value at the rank rounded down, without interpolating: for 2000
// values and p = 0.99, 0.99 * 1999 = 1979.01 gives index 1979. Needs at least one value and p from
// 0 to 1.
double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

}  // namespace

int main() {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "fancfg-bench-journal.sqlite3";
    bool allRecorded = true;
    std::vector<double> times;
    {
        // Lives in a block of its own so that the journal and its store are gone before the files
        // are removed below.
        journal::Journal journal(std::make_unique<journal::SqliteStore>(path.string()), nullptr);
        for (int n = 0; n < kWarmEntries; ++n) {
            // Record stands to the left of && so that it still runs after an earlier entry has
            // failed; the other way round, the rest would be skipped.
            allRecorded = journal.Record(WriteEntry(n)) && allRecorded;
        }
        times.reserve(kMeasured);
        for (int n = 0; n < kMeasured; ++n) {
            // The interval covers building the entry as well as recording it.
            const auto t0 = Clock::now();
            allRecorded = journal.Record(WriteEntry(n)) && allRecorded;
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
    }
    std::error_code ignored;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::remove(path.string() + suffix, ignored);
    }
    std::printf("one journal entry on SQLite (WAL), %d entries after %d\n", kMeasured,
                kWarmEntries);
    std::printf("  median %.3f ms (target < 1 ms), 90th %.3f ms, 99th %.3f ms\n",
                Percentile(times, 0.5), Percentile(times, 0.9), Percentile(times, 0.99));
    std::printf("  every entry recorded: %s\n", allRecorded ? "yes" : "NO");

    // The same entries while the journal cannot be written: each goes to the spool, and then
    // all of them from the spool to the journal once it can be written.
    const std::filesystem::path blocked =
        std::filesystem::temp_directory_path() / "fancfg-bench-journal-blocked.sqlite3";
    const std::filesystem::path spool =
        std::filesystem::temp_directory_path() / "fancfg-bench-journal-spool.sqlite3";
    std::filesystem::create_directory(blocked);  // a folder where the file should be
    std::vector<double> spooled;
    bool allSpooled = true;
    {
        // The second store is the spool that takes the entries while the first cannot be written.
        journal::Journal journal(std::make_unique<journal::SqliteStore>(blocked.string()), nullptr,
                                 std::make_unique<journal::SqliteStore>(
                                     spool.string(), std::chrono::seconds(5),
                                     journal::SqliteStore::Creation::OnFirstWrite));
        spooled.reserve(kMeasured);
        for (int n = 0; n < kMeasured; ++n) {
            const auto t0 = Clock::now();
            // The result is not looked at here; the spool's count after the loop tells whether the
            // entries arrived.
            journal.Record(WriteEntry(n));
            spooled.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
        // Asks for the exact number, so a lost entry shows up, and so would entries left in the
        // spool by an earlier run.
        allSpooled = journal.Spooled() == static_cast<std::size_t>(kMeasured);
    }
    // Works only while the folder is empty, and this overload throws on failure. Once the folder
    // is gone, a database file can be created under the same path.
    std::filesystem::remove(blocked);
    double delivery = 0;
    bool allDelivered = true;
    {
        // A new journal on the same two paths, so the entries have to come from the spool file on
        // disk and not from the memory of the journal that took them.
        journal::Journal journal(std::make_unique<journal::SqliteStore>(blocked.string()), nullptr,
                                 std::make_unique<journal::SqliteStore>(spool.string()));
        // Started after both stores are constructed, so the figure is for Flush alone.
        const auto t0 = Clock::now();
        allDelivered = journal.Flush();
        delivery = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
    // By now both paths are database files, each possibly with its companions.
    for (const auto& file : {blocked, spool}) {
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::filesystem::remove(file.string() + suffix, ignored);
        }
    }
    std::printf("one journal entry into the spool while the journal cannot be written, %d entries\n",
                kMeasured);
    std::printf("  median %.3f ms, 90th %.3f ms, 99th %.3f ms; every entry spooled: %s\n",
                Percentile(spooled, 0.5), Percentile(spooled, 0.9), Percentile(spooled, 0.99),
                allSpooled ? "yes" : "NO");
    std::printf("  the %d entries from the spool into the journal: %.1f ms; all delivered: %s\n",
                kMeasured, delivery, allDelivered ? "yes" : "NO");
    // Success needs all three checks to hold; the timings do not affect the exit status.
    return allRecorded && allSpooled && allDelivered ? 0 : 1;
}
