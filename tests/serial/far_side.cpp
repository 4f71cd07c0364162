// What the test's far side does the same on every system: its name, and the RFC 2217 server it
// plays, over the calls of far_side_posix.cpp or far_side_win32.cpp.

#include "tests/serial/far_side.h"

namespace fancfg::serial::testing {

std::string FarSide::Url(const std::string& scheme) const {
    return scheme + "://127.0.0.1:" + std::to_string(port_);
}

bool FarSide::AgreeToComPortOption() {
    constexpr std::uint8_t kIac = 255;
    const std::vector<std::uint8_t> opening{kIac, 251, 0, kIac, 253, 0, kIac, 251, 44};
    if (Receive(opening.size()) != opening) {
        return false;
    }
    Send(std::vector<std::uint8_t>{kIac, 253, 0, kIac, 251, 0, kIac, 253, 44});
    // Nine settings of 7 bytes each, the baud rate 3 more.
    constexpr std::size_t kSettings = 9 * 7 + 3;
    if (Receive(kSettings).size() != kSettings) {
        return false;
    }
    std::vector<std::uint8_t> answers;
    for (const std::vector<std::uint8_t>& answer :
         {std::vector<std::uint8_t>{101, 0, 0, 0x25, 0x80}, std::vector<std::uint8_t>{102, 8},
          std::vector<std::uint8_t>{103, 1}, std::vector<std::uint8_t>{104, 1},
          std::vector<std::uint8_t>{112, 1}}) {
        answers.insert(answers.end(), {kIac, 250, 44});
        answers.insert(answers.end(), answer.begin(), answer.end());
        answers.insert(answers.end(), {kIac, 240});
    }
    Send(answers);
    return true;
}

}  // namespace fancfg::serial::testing
