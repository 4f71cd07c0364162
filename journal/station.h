#pragma once

#include <string>

namespace fancfg::journal {

// Who is at work and where, as every entry names them.
struct Station {
    std::string host;  // the machine's host name
    std::string user;  // the login name; the numeric uid when it has none
};

Station ThisStation();

}  // namespace fancfg::journal
