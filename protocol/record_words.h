#pragma once

#include <string>

#include "protocol/config_record.h"

namespace fancfg::protocol {

// A whole record in the panel's words, one "label = value" per parameter in record order, each
// value worded in the record's own input mode: "Motor Start (50% Speed) = 110 Degrees; ...;
// PWM Input Inverted = No". The reserved bytes carry no parameter and are left to the record's
// hex.
std::string RecordWords(const ConfigRecord& record);

}  // namespace fancfg::protocol
