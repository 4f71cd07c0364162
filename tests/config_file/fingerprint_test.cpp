/*
 * Checks the short digest that identifies a configuration, whether it is held in a unit's record
 * or in a file. Only the eleven value bytes count, so records that differ in reserved bytes share
 * a fingerprint. A file gets one only when its lines fix each of those values, and it then equals
 * that of the matching unit.
 */
#include "config_file/fingerprint.h"

#include <gtest/gtest.h>

#include "config_file/mode_thresholds.h"

namespace fancfg::config_file {
namespace {

using protocol::RecordByte;

// An Analog Sensor unit: thresholds 100 and 150 (positions 5 and 10 of the Analog lists).
protocol::ConfigRecord Unit() {
    protocol::ConfigRecord r;
    r[RecordByte::StartThreshold] = 100;
    r[RecordByte::FullSpeedThreshold] = 150;
    r[RecordByte::IgnitionInput] = 1;
    r[RecordByte::PwmInputFrequency] = 1;
    r[RecordByte::PwmOutputFrequency] = 2;
    r[RecordByte::StartRunTime] = 1;
    r.bytes[11] = 0x11;
    return r;
}

// Makes a file with all its lines present, from which the tests then take single values away.
ConfigFileLines LinesOf(const ConfigFileValues& values) {
    ConfigFileLines lines;
    for (std::size_t i = 0; i < kLineCount; ++i) {
        lines.values[i] = values[i];
    }
    return lines;
}

TEST(Fingerprint, IsTheStartOfTheDigestOfTheElevenValueBytes) {
    // sha256 of eleven zero bytes: 71b6c1d53832f789a7f2...
    EXPECT_EQ(Fingerprint(protocol::ConfigRecord{}), "71b6c1d53832");
}

TEST(Fingerprint, LeavesTheReservedBytesOut) {
    protocol::ConfigRecord other = Unit();
    for (std::size_t k = protocol::kReservedFirst; k < protocol::kRecordSize; ++k) {
        // Gives each reserved byte a value of its own that differs from Unit(), for example 0xAB
        // at byte 11.
        other.bytes[k] = static_cast<std::uint8_t>(0xA0 + k);
    }
    EXPECT_EQ(Fingerprint(other), Fingerprint(Unit()));
}

TEST(Fingerprint, ChangesWithEveryValueByte) {
    const std::string base = Fingerprint(Unit());
    // Checked first, so that the inequalities below start from a full-length fingerprint and not
    // from an empty one.
    ASSERT_EQ(base.size(), kFingerprintDigits);
    for (std::size_t k = 0; k < protocol::kReservedFirst; ++k) {
        protocol::ConfigRecord changed = Unit();
        // Flipping one bit is sure to change the byte whatever it held, and the fresh Unit() keeps
        // the change to one byte per round.
        changed.bytes[k] ^= 0x01;
        EXPECT_NE(Fingerprint(changed), base) << "record byte " << k;
    }
}

TEST(FileFingerprint, AWholeFileHasTheFingerprintOfTheUnitThatHoldsIt) {
    const ConfigFileLines lines = LinesOf(FileValuesFor(Unit()));
    ASSERT_TRUE(WholeFileRecord(lines));
    EXPECT_EQ(FileFingerprint(lines), Fingerprint(Unit()));
}

TEST(FileFingerprint, AFileThatLeavesAValueToTheUnitHasNone) {
    const ConfigFileLines whole = LinesOf(FileValuesFor(Unit()));
    ConfigFileLines shorter = whole;
    // A missing line and a threshold of -1, meaning no selection, both leave the value to the
    // unit, so neither file has a fingerprint.
    shorter.values[kLineCount - 1].reset();
    EXPECT_FALSE(FileFingerprint(shorter));

    ConfigFileLines noThreshold = whole;
    noThreshold.values[static_cast<std::size_t>(LineOf(protocol::RecordByte::StartThreshold))] = -1;
    EXPECT_FALSE(FileFingerprint(noThreshold));
}

}  // namespace
}  // namespace fancfg::config_file
